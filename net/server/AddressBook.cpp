/*
 * Keeps two tallies under one lock, by host text and by the prefix derived from it, so that a
 * reader sees both in step. Each Add needs one Remove with the same host text, or the counts
 * drift.
 */
#include "net/server/AddressBook.h"

#include "net/server/AddressPrefix.h"

namespace net::server {
namespace {

void Decrement(std::unordered_map<std::string, std::size_t>& counts, const std::string& key) {
    auto it = counts.find(key);
    // Erasing at zero keeps the maps from growing with hosts long gone, and an unknown key is
    // ignored, so no count wraps below zero.
    if (it != counts.end() && --it->second == 0) counts.erase(it);
}

std::size_t Get(const std::unordered_map<std::string, std::size_t>& counts, const std::string& key) {
    auto it = counts.find(key);
    return it == counts.end() ? 0 : it->second;
}

}  // namespace

AddressCounts AddressBook::Add(const std::string& host) {
    const std::string prefix = PrefixOf(host);
    std::lock_guard lock(mutex_);
    return AddressCounts{++connections_[host], ++byPrefix_[prefix]};
}

void AddressBook::Remove(const std::string& host) {
    const std::string prefix = PrefixOf(host);
    std::lock_guard lock(mutex_);
    Decrement(connections_, host);
    Decrement(byPrefix_, prefix);
}

AddressCounts AddressBook::Count(const std::string& host) const {
    const std::string prefix = PrefixOf(host);
    std::lock_guard lock(mutex_);
    return AddressCounts{Get(connections_, host), Get(byPrefix_, prefix)};
}

}  // namespace net::server
