/*
 * Maps a quality level to fixed settings; negative levels count as 0 and those above 2 share the
 * last row.
 */
#include "platform/RenderQuality.h"

namespace platform {

RenderQuality RenderQuality::ForLevel(int level) {
    switch (level <= 0 ? 0 : level) {
        case 0: return {0.5f, false, 4, 0, 1};
        case 1: return {0.75f, true, 8, 2, 1};
        case 2: return {1, true, 14, 4, 1};
        default: return {1, true, 20, 4, 4};
    }
}

}  // namespace platform
