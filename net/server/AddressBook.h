#pragma once
// Connections per IP address and per prefix (net/server/AddressPrefix.h) over every
// server of the process (the lobby and each room server), so that the bounds hold for
// all of their ports together. Each server's network thread calls it; a lock keeps the
// counts.
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace net::server {

struct AddressCounts {
    std::size_t address = 0;
    std::size_t prefix = 0;
};

class AddressBook {
public:
    // Counts one more connection from host; returns the counts with it.
    AddressCounts Add(const std::string& host);
    void Remove(const std::string& host);
    AddressCounts Count(const std::string& host) const;

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::size_t> connections_;
    std::unordered_map<std::string, std::size_t> byPrefix_;
};

}  // namespace net::server
