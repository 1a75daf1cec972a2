// The prefix an address counts against: a /24 for IPv4, a /56 for IPv6.
#include <gtest/gtest.h>

#include "net/server/AddressBook.h"
#include "net/server/AddressPrefix.h"

namespace {

using namespace net::server;

TEST(AddressPrefixTest, IPv4CountsPerSlash24AndIPv6PerSlash56) {
    struct Case {
        const char* host;
        const char* prefix;
    };
    const Case cases[] = {
        {"10.1.2.3", "10.1.2.0/24"},
        {"10.1.2.250", "10.1.2.0/24"},
        {"127.200.7.1", "127.200.7.0/24"},
        {"2001:db8:1:2ff::5", "2001:db8:1:200::/56"},
        {"2001:db8:1:2ff:ffff::1", "2001:db8:1:200::/56"},
        {"::ffff:10.1.2.3", "10.1.2.0/24"},  // IPv4 written as IPv6
        {"not an address", "not an address"},
    };
    for (const auto& c : cases) EXPECT_EQ(PrefixOf(c.host), c.prefix) << c.host;
}

TEST(AddressPrefixTest, TheBookCountsAddressesAndTheirPrefixes) {
    AddressBook book;
    book.Add("10.0.0.1");
    book.Add("10.0.0.1");
    EXPECT_EQ(book.Add("10.0.0.2").prefix, 3u);
    EXPECT_EQ(book.Count("10.0.0.1").address, 2u);
    EXPECT_EQ(book.Count("10.0.0.99").prefix, 3u) << "a fresh address of a crowded prefix";
    EXPECT_EQ(book.Count("10.0.1.1").prefix, 0u);
    book.Remove("10.0.0.1");
    book.Remove("10.0.0.2");
    EXPECT_EQ(book.Count("10.0.0.1").address, 1u);
    EXPECT_EQ(book.Count("10.0.0.1").prefix, 1u);
}

}  // namespace
