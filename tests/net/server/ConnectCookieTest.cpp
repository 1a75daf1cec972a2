// The cookie step before ENet's handshake: its two datagrams, the cookie's lifetime and
// binding, and the server's answer to a request from a plain UDP socket.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "net/codec/ConnectCookie.h"
#include "net/server/ConnectCookies.h"
#include "net/server/EnetHost.h"

namespace {

using namespace net;
using namespace net::server;

TEST(ConnectCookieTest, DatagramsRoundTripAndAnAnswerIsNeverLargerThanItsRequest) {
    // Four different bytes, so an encoder and a decoder that disagree on byte order fail here.
    EXPECT_EQ(DecodeCookieRequest(EncodeCookieRequest(0x01020304u)), 0x01020304u);
    const CookieAnswer a{0xCAFEBABEu, 0x8BADF00Du};
    EXPECT_EQ(DecodeCookieAnswer(EncodeCookieAnswer(a)), a);
    // Stricter than the test's name: an answer is at most half its request, so replying to an
    // address that has proved nothing sends less than came in.
    EXPECT_LE(kCookieAnswerSize * 2, kCookieRequestSize);
    // Each is the other's kind, and no ENet datagram reads as either (ENet never sends
    // 0xFFFF in front).
    EXPECT_FALSE(DecodeCookieAnswer(EncodeCookieRequest(1)));
    EXPECT_FALSE(DecodeCookieRequest(EncodeCookieAnswer(a)));
    EXPECT_TRUE(IsCookieDatagram(EncodeCookieRequest(1)));
}

TEST(ConnectCookieTest, MalformedDatagramsAreRefused) {
    const auto good = EncodeCookieRequest(5);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"short", std::vector<std::uint8_t>(good.begin(), good.end() - 1)});
    auto longer = std::vector<std::uint8_t>(good.begin(), good.end());
    longer.push_back(0);
    cases.push_back({"long", longer});
    // The XOR flips one bit, so the byte differs whatever it held. Offset 31 needs a request of at
    // least 32 bytes, as the index is not checked; keep the offsets in range if the size changes.
    for (std::size_t at : {0u, 2u, 5u, 6u, 7u, 20u, 31u}) {
        auto b = std::vector<std::uint8_t>(good.begin(), good.end());
        b[at] ^= 0x40;
        cases.push_back({"a byte changed", b});
    }
    cases.push_back({"empty", {}});
    for (const auto& c : cases) EXPECT_FALSE(DecodeCookieRequest(c.bytes)) << c.what;
    const auto answer = EncodeCookieAnswer({1, 2});
    // The exact length matters for answers as well: one byte short is refused.
    EXPECT_FALSE(DecodeCookieAnswer(std::vector<std::uint8_t>(answer.begin(), answer.end() - 1)));
}

TEST(ConnectCookieTest, ACookieHoldsForItsAddressPortAndTwoWindowsOnly) {
    const ConnectCookies cookies({11, 22});
    const std::uint32_t ip = 0x0100007Fu;  // 127.0.0.1 in network order
    // 123 ms into window 5, so the rows below fall in windows 5, 6 and 7, and the cookie holds in
    // the first two. Time is passed in, so nothing has to sleep.
    const std::int64_t t = 5 * ConnectCookies::kWindowMs + 123;
    const std::uint32_t c = cookies.Issue(ip, 5000, t);
    struct Case {
        const char* what;
        std::uint32_t ip;
        std::uint16_t port;
        std::int64_t at;
        bool valid;
    };
    const Case cases[] = {
        {"at once", ip, 5000, t, true},
        {"in the next window", ip, 5000, t + ConnectCookies::kWindowMs, true},
        {"two windows on", ip, 5000, t + 2 * ConnectCookies::kWindowMs, false},
        {"another port", ip, 5001, t, false},
        {"another address", ip + (1u << 24), 5000, t, false},
    };
    for (const auto& k : cases) EXPECT_EQ(cookies.Valid(k.ip, k.port, c, k.at), k.valid) << k.what;
    // Only the second half of the key differs, so both halves must count.
    EXPECT_FALSE(ConnectCookies({11, 23}).Valid(ip, 5000, c, t)) << "another key";
}

// A plain UDP socket asks the server's host: a well-formed request is answered at once
// with a cookie for the asker, a malformed one not at all.
TEST(ConnectCookieTest, TheServerAnswersARequestAndIgnoresAMalformedOne) {
    EnetHost::ListenOptions options;
    std::string error;
    // Port 0 lets the system pick a free one, which is read back through Port() below.
    auto host = EnetHost::Listen("127.0.0.1", 0, options, &error);
    ASSERT_TRUE(host) << error;
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(host->Port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Host and asker share this thread, so the host is serviced between looks at the socket. An
    // empty result means that no answer came within 50 rounds.
    auto ask = [&](const std::vector<std::uint8_t>& bytes) -> std::vector<std::uint8_t> {
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        for (int i = 0; i < 50; ++i) {
            host->Service(2, [](const EnetHost::Event&) {});
            pollfd p{fd, POLLIN, 0};
            // Polling without waiting keeps recv from blocking forever when the host rightly stays
            // silent.
            if (poll(&p, 1, 0) == 1) {
                std::vector<std::uint8_t> got(1500);
                const ssize_t n = recv(fd, got.data(), got.size(), 0);
                // Shrunk to what arrived, so the caller can check the datagram's size; a failed
                // recv gives -1, which must not be cast to a huge size.
                got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
                return got;
            }
        }
        return {};
    };
    // Asked first and with a nonce of its own: a late answer to it would show up as 9 where 42 is
    // expected.
    auto bad = EncodeCookieRequest(9);
    bad[6] = 2;  // another kind
    EXPECT_TRUE(ask(std::vector<std::uint8_t>(bad.begin(), bad.end())).empty());
    const auto request = EncodeCookieRequest(42);
    const auto got = ask(std::vector<std::uint8_t>(request.begin(), request.end()));
    ASSERT_EQ(got.size(), kCookieAnswerSize);
    const auto answer = DecodeCookieAnswer(got);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->nonce, 42u);
    // One cookie over both requests, so the malformed one did not get as far as issuing.
    EXPECT_EQ(host->Guard().CookiesIssued(), 1u);
    EXPECT_EQ(host->ConnectedPeers() + host->HalfOpenPeers(), 0u) << "nothing kept for the asker";
    close(fd);
}

}  // namespace
