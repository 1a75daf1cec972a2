#include "net/server/AddressBook.h"

namespace net::server {

std::size_t AddressBook::Add(const std::string& host) {
    std::lock_guard lock(mutex_);
    return ++connections_[host];
}

void AddressBook::Remove(const std::string& host) {
    std::lock_guard lock(mutex_);
    auto it = connections_.find(host);
    if (it != connections_.end() && --it->second == 0) connections_.erase(it);
}

std::size_t AddressBook::Count(const std::string& host) const {
    std::lock_guard lock(mutex_);
    auto it = connections_.find(host);
    return it == connections_.end() ? 0 : it->second;
}

}  // namespace net::server
