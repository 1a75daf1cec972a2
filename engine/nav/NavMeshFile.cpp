/*
 * Stores baked tile data together with the full serialized input it came from, and hands it back
 * only when that input matches byte for byte. BuildKey makes this input string for the hash, the
 * writer and the reader alike, so the three cannot drift apart. Because the reader compares the
 * whole key, two inputs with the same hash cannot be mistaken for each other. Its checks run from
 * the front of the file to the back, the earlier ones making sure that the bytes read later exist.
 */
#include "engine/nav/NavMeshFile.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace engine::detail {

namespace {

constexpr char kMagic[4] = {'S', 'N', 'A', 'V'};
constexpr std::uint32_t kFormatVersion = 1;
// A stage's tile is some tens of kilobytes; anything near this is not one.
constexpr std::uint64_t kMaxDataSize = 64ull << 20;

// Little-endian, whatever the machine: a build folder may be shared.
struct Bytes {
    std::vector<unsigned char> out;
    void U32(std::uint32_t v) {
        // Low byte first: 0x01020304 goes out as 04 03 02 01.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    void U64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    }
    // Takes the bits, not the value, so 0.0 and -0.0 give different keys.
    void F(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    void V(Vector3 v) {
        F(v.x);
        F(v.y);
        F(v.z);
    }
    // The count in front keeps neighbouring lists apart; without it, a triangle moved from the end
    // of walkable to the start of solid would give the same bytes.
    void Points(const std::vector<Vector3>& pts) {
        U32(static_cast<std::uint32_t>(pts.size()));
        for (const Vector3& p : pts) V(p);
    }
};

// Xor, then multiply, wrapping at 64 bits. File names and checksums both come from here, so
// another constant would orphan the files already written.
std::uint64_t Fnv1a(const unsigned char* p, size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Everything the build depends on, exactly: the file's key.
std::vector<unsigned char> BuildKey(const NavGeometry& geo, const NavMeshSettings& st) {
    Bytes b;
    // Both versions belong to the key: raising either one makes older files mismatch.
    b.U32(kNavBuilderVersion);
    b.U32(DT_NAVMESH_VERSION);
    // The order of these fields is part of the key; reordering them changes every hash.
    for (float f : {st.agentRadius, st.agentHeight, st.agentMaxClimb, st.agentMaxSlope, st.cellSize, st.cellHeight})
        b.F(f);
    b.Points(geo.walkable);
    b.Points(geo.solid);
    b.U32(static_cast<std::uint32_t>(geo.obstacles.size()));
    for (const NavObstacleVolume& ob : geo.obstacles) {
        b.Points(ob.points);
        b.F(ob.minY);
        b.F(ob.maxY);
    }
    // A member is not moved out implicitly on return, hence the explicit move.
    return std::move(b.out);
}

// Starts at the highest byte, so 04 03 02 01 reads as 0x01020304. The caller must have checked
// that the bytes are there.
std::uint64_t ReadLittle(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

std::uint64_t NavBuildHash(const NavGeometry& geometry, const NavMeshSettings& settings) {
    const std::vector<unsigned char> key = BuildKey(geometry, settings);
    return Fnv1a(key.data(), key.size());
}

std::string NavMeshFileName(std::uint64_t hash) {
    // Sixteen digits, eight characters of suffix and the terminator take 25 bytes. The padding
    // keeps names equally long: 255 gives fourteen zeros and ff.
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(hash));
    return name;
}

// Layout: magic, format version (u32), key size (u64), key, data size (u64),
// data checksum (u64), data.
bool WriteNavMeshFile(const std::string& path, const NavGeometry& geometry, const NavMeshSettings& settings,
                      const std::vector<unsigned char>& data, std::string& error) {
    if (data.empty()) {
        error = "no mesh data";
        return false;
    }
    const std::vector<unsigned char> key = BuildKey(geometry, settings);
    Bytes b;
    b.out.insert(b.out.end(), std::begin(kMagic), std::end(kMagic));
    b.U32(kFormatVersion);
    b.U64(key.size());
    b.out.insert(b.out.end(), key.begin(), key.end());
    b.U64(data.size());
    // Covers the data alone; damage to the key shows when it is compared.
    b.U64(Fnv1a(data.data(), data.size()));
    b.out.insert(b.out.end(), data.begin(), data.end());
    // Written aside and renamed: a reader never sees half a file.
    const std::string part = path + ".part";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.out.data()), static_cast<std::streamsize>(b.out.size()));
        if (!out) {
            error = "cannot write " + part;
            return false;
        }
    }
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        error = "cannot rename " + part + " to " + path;
        return false;
    }
    return true;
}

std::vector<unsigned char> ReadNavMeshFile(const std::string& path, const NavGeometry& geometry,
                                           const NavMeshSettings& settings, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    // A missing file is an ordinary case: error is left untouched.
    if (!in) return {};
    // In blocks: a byte at a time costs more than the rest of the load.
    std::vector<unsigned char> file;
    // The last block is usually short: read then fails, but gcount is above zero and its bytes are
    // still added. The next round reads nothing and ends the loop.
    char block[1 << 14];
    while (in.read(block, sizeof block) || in.gcount() > 0) file.insert(file.end(), block, block + in.gcount());
    const std::vector<unsigned char> key = BuildKey(geometry, settings);
    size_t at = 0;
    // Cannot wrap below zero, since at only advances over bytes already known to be there.
    auto left = [&] { return file.size() - at; };
    // Magic, version and key size take 16 bytes, so the two reads below need no check of their
    // own.
    if (left() < sizeof kMagic + 4 + 8 || !std::equal(std::begin(kMagic), std::end(kMagic), file.begin())) {
        error = "not a nav mesh file";
        return {};
    }
    at += sizeof kMagic;
    const std::uint64_t version = ReadLittle(file.data() + at, 4);
    at += 4;
    if (version != kFormatVersion) {
        error = "format version " + std::to_string(version) + ", expected " + std::to_string(kFormatVersion);
        return {};
    }
    const std::uint64_t keySize = ReadLittle(file.data() + at, 8);
    at += 8;
    // The sizes are compared first, as std::equal would otherwise run past the end of a short
    // file.
    if (keySize != key.size() || left() < keySize || !std::equal(key.begin(), key.end(), file.begin() + at)) {
        error = "built from other geometry or settings";
        return {};
    }
    at += key.size();
    if (left() < 16) {
        error = "cut short";
        return {};
    }
    const std::uint64_t dataSize = ReadLittle(file.data() + at, 8);
    const std::uint64_t checksum = ReadLittle(file.data() + at + 8, 8);
    at += 16;
    // The data must fill the rest of the file exactly, so trailing bytes are refused as well.
    if (dataSize == 0 || dataSize > kMaxDataSize || dataSize != left()) {
        error = "cut short or overlong";
        return {};
    }
    if (Fnv1a(file.data() + at, dataSize) != checksum) {
        error = "damaged (checksum)";
        return {};
    }
    return {file.begin() + static_cast<std::ptrdiff_t>(at), file.end()};
}

}  // namespace engine::detail
