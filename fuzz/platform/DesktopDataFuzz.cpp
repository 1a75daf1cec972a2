// The input mapping and the art files on arbitrary text: each either refuses it
// with a reason or reads it into values that drawing and input can use as they are.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/ArtBook.h"
#include "platform/InputMapping.h"

namespace {

// Aborting makes the fuzzer treat the input as a crash and keep it; the message on stderr tells
// which check failed.
[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "desktop data invariant broken: %s\n", what);
    std::abort();
}

bool Finite(engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// The same bytes go to three independent parsers in turn, so one input exercises them all. The
// view carries its length, as fuzzer data has no terminating zero.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto m = platform::InputMapping::Parse(text, &error)) {
        // The range test is negated as a whole so that NaN is caught too: every comparison with
        // NaN is false. A dead zone of 0 passes, 1 does not.
        if (!(m->padDeadZone >= 0 && m->padDeadZone < 1) || !std::isfinite(m->mouseDragScale))
            Broken("mapping numbers");
        // Move and Look bindings may have an empty target list; a binding of another kind needs at
        // least one target.
        for (auto* table : {&m->keys, &m->padButtons, &m->padTriggers})
            for (auto& [code, list] : *table)
                for (auto& b : list)
                    if (b.kind != platform::InputBinding::Kind::Move && b.kind != platform::InputBinding::Kind::Look &&
                        b.targets.empty())
                        Broken("a binding without a target");
    } else if (error.empty()) {
        Broken("a mapping refused without a reason");
    }
    // Cleared so that a reason left by the mapping parser cannot hide an art refusal that gives
    // none.
    error.clear();
    if (auto art = platform::CharacterArt::Parse(text, &error)) {
        for (auto& [clip, keys] : art->poses)
            for (auto& k : keys)
                if (!Finite(k.move) || !Finite(k.rotate) || k.node.empty()) Broken("a pose");
        for (auto& p : art->parts)
            if (!Finite(p.position) || !Finite(p.scale) || p.bodyTint < 0) Broken("a part");
    } else if (error.empty()) {
        Broken("art refused without a reason");
    }
    error.clear();
    if (!platform::InterfaceArt::Parse(text, &error) && error.empty()) Broken("interface art refused without a reason");
    return 0;
}
