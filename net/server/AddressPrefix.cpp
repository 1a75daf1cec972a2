/*
 * Turns an address into the key its network is counted under: it parses the text to bytes, zeroes
 * the host part and prints the rest, so that different spellings of one address give one key.
 */
#include "net/server/AddressPrefix.h"

#include <arpa/inet.h>

#include <cstring>

namespace net::server {

std::string PrefixOf(std::string_view host) {
    const std::string text(host);
    char out[INET6_ADDRSTRLEN] = {};
    unsigned char v4[4];
    if (inet_pton(AF_INET, text.c_str(), v4) == 1) {
        v4[3] = 0;
        inet_ntop(AF_INET, v4, out, sizeof out);
        return std::string(out) + "/24";
    }
    unsigned char v6[16];
    if (inet_pton(AF_INET6, text.c_str(), v6) == 1) {
        // An IPv4 address written as IPv6 is that IPv4 address.
        static const unsigned char kMapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
        if (std::memcmp(v6, kMapped, sizeof kMapped) == 0) {
            v6[15] = 0;
            inet_ntop(AF_INET, v6 + 12, out, sizeof out);
            return std::string(out) + "/24";
        }
        // Bytes 0 to 6 stay, 7 * 8 = 56 bits; the 9 from index 7 on complete the 16.
        std::memset(v6 + 7, 0, 9);  // keep 56 bits
        inet_ntop(AF_INET6, v6, out, sizeof out);
        return std::string(out) + "/56";
    }
    return text;
}

}  // namespace net::server
