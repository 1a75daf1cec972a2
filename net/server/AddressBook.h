#pragma once
// Connections per IP address over every server of the process (the lobby and each
// room server), so that an address's bound holds for all of their ports together.
// Each server's network thread calls it; a lock keeps the count.
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace net::server {

class AddressBook {
public:
    // Counts one more connection from host; returns how many there are now.
    std::size_t Add(const std::string& host);
    void Remove(const std::string& host);
    std::size_t Count(const std::string& host) const;

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::size_t> connections_;
};

}  // namespace net::server
