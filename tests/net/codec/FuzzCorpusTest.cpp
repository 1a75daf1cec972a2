// The fuzz harnesses' seed corpus: one input per message type (and the cookie step's
// datagrams and exchange), committed under
// fuzz/corpus/. This test fails when the files no longer match what the protocol
// encodes; SAURIA_WRITE_FUZZ_CORPUS=1 writes them afresh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fuzz/net/RoomScript.h"
#include "net/codec/ConnectCookie.h"
#include "tests/net/codec/SampleMessages.h"

namespace {

using namespace net;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// A fight's opening for the room-logic harness, then the message from one side.
Bytes RoomScript(const Message& m) {
    fuzz::RoomScriptWriter w;
    w.Connect(0).Connect(1);
    w.Send(0, Hello{kProtocolVersion, "app", "1.0", "A"}).Send(1, Hello{kProtocolVersion, "app", "1.0", "B"});
    RoomOptions two;
    two.maxPlayers = 2;
    w.Send(0, CreateRoom{"R", two}).Send(1, JoinRoom{"R"});
    w.Send(0, Instantiate{"Player", {}, {}, {1001}, 0, {}, false});
    w.Send(1, Instantiate{"Player", {}, {}, {2001}, 0, {}, false});
    w.Tick(50).Send(0, m).Send(1, m).Tick(50).Disconnect(0).Tick(1000);
    return w.Bytes();
}

// The cookie step before ENet's handshake: a request answered, malformed ones, a forged
// connection request, and one with a cookie gone stale.
Bytes CookieScript() {
    const auto request = EncodeCookieRequest(7);
    Bytes bad(request.begin(), request.end());
    bad[6] = 2;  // an answer's kind
    fuzz::RoomScriptWriter w;
    w.Datagram(0, request).Datagram(1, bad).Datagram(2, EncodeCookieAnswer({7, 9}));
    w.Connect(0, fuzz::Proof::Guessed, 0xDEADBEEF).Connect(1, fuzz::Proof::Kept).Connect(1);
    w.Send(0, Hello{kProtocolVersion, "app", "1.0", "A"});
    w.Tick(30000).Connect(1, fuzz::Proof::Kept).Connect(2).Send(1, Hello{kProtocolVersion, "app", "1.0", "B"});
    return w.Bytes();
}

std::map<std::string, Bytes> Expected(const std::string& harness) {
    std::map<std::string, Bytes> files;
    std::map<std::string, int> seen;
    for (const auto& m : nettest::EveryMessage()) {
        std::string name(MsgTypeName(TypeOf(m)));
        if (int n = seen[name]++; n > 0) name += "_" + std::to_string(n + 1);
        files[name] = harness == "NetCodec" ? Encode(m) : RoomScript(m);
    }
    if (harness == "NetCodec") {
        const auto request = EncodeCookieRequest(0x01020304);
        const auto answer = EncodeCookieAnswer({0x01020304, 0xA5A5A5A5});
        files["CookieRequest"] = Bytes(request.begin(), request.end());
        files["CookieAnswer"] = Bytes(answer.begin(), answer.end());
    } else {
        files["CookieExchange"] = CookieScript();
    }
    return files;
}

Bytes Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(FuzzCorpusTest, EveryMessageTypeHasASeedAndTheFilesAreCurrent) {
    std::set<MsgType> types;
    for (const auto& m : nettest::EveryMessage()) types.insert(TypeOf(m));
    EXPECT_EQ(types.size(), std::variant_size_v<Message>) << "a message type without a sample";

    const bool write = std::getenv("SAURIA_WRITE_FUZZ_CORPUS") != nullptr;
    for (const std::string harness : {"NetCodec", "RoomLogic"}) {
        const fs::path dir = fs::path(SAURIA_SOURCE_DIR) / "fuzz" / "corpus" / harness;
        const auto expected = Expected(harness);
        if (write) {
            fs::remove_all(dir);
            fs::create_directories(dir);
            for (const auto& [name, bytes] : expected)
                std::ofstream(dir / name, std::ios::binary)
                    .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        std::set<std::string> onDisk;
        for (const auto& e : fs::directory_iterator(dir)) onDisk.insert(e.path().filename().string());
        for (const auto& [name, bytes] : expected) {
            EXPECT_TRUE(onDisk.count(name)) << harness << "/" << name << " missing (SAURIA_WRITE_FUZZ_CORPUS=1)";
            if (onDisk.count(name)) EXPECT_EQ(Read(dir / name), bytes) << harness << "/" << name << " is stale";
        }
        EXPECT_EQ(onDisk.size(), expected.size()) << harness << " holds files no sample makes";
    }
}

}  // namespace
