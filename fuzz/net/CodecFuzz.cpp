// The wire decoder on arbitrary bytes: it never crashes, and whatever it accepts
// encodes again, within the caps, to bytes it reads back the same way. The same bytes
// as a datagram of the cookie step: a request or an answer is read only in its one
// exact form, and an answer is never more than half a request.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "net/codec/ConnectCookie.h"
#include "net/codec/Protocol.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "codec invariant broken: %s\n", what);
    std::abort();
}

void CookieStep(std::span<const std::uint8_t> bytes) {
    const auto request = net::DecodeCookieRequest(bytes);
    const auto answer = net::DecodeCookieAnswer(bytes);
    if ((request || answer) && !net::IsCookieDatagram(bytes)) Broken("a cookie datagram without its marker");
    if (request && answer) Broken("a datagram read as both request and answer");
    if (request) {
        const auto again = net::EncodeCookieRequest(*request);
        if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) Broken("a request read loosely");
    }
    if (answer) {
        const auto again = net::EncodeCookieAnswer(*answer);
        if (!std::equal(again.begin(), again.end(), bytes.begin(), bytes.end())) Broken("an answer read loosely");
    }
    static_assert(net::kCookieAnswerSize * 2 <= net::kCookieRequestSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    CookieStep(bytes);
    std::string error;
    auto message = net::Decode(bytes, &error);
    if (!message) {
        if (error.empty()) Broken("a refusal without a reason");
        return 0;
    }
    if (size == 0 || static_cast<std::uint8_t>(net::TypeOf(*message)) != data[0])
        Broken("the type is not the first byte");
    if (!net::IsClientMessage(net::TypeOf(*message)) && !net::IsServerMessage(net::TypeOf(*message)))
        Broken("a message of neither direction");
    auto again = net::Encode(*message);
    if (again.empty()) Broken("a decoded message does not encode");
    if (again.size() > net::kMaxMessageSize) Broken("an encoding over the message cap");
    auto reread = net::Decode(again, &error);
    if (!reread) Broken("its own encoding does not decode");
    if (net::Encode(*reread) != again) Broken("encoding is not stable");
    return 0;
}
