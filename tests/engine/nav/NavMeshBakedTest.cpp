// Meshes baked into files: a scan loads the one of exactly its stage and settings
// and answers as the voxel pass would; a missing, stale or damaged file is passed
// over for the voxel pass, never trusted.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshInternal.h"
#include "engine/nav/NavSurface.h"
#include "tests/support/TestFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The defaulted comparison takes in polygon count, status and each corner, and the tests add no
// tolerance, so a loaded mesh has to give the same path as a built one, not merely a similar one.
struct MeshAnswers {
    int polygons = 0;
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vector3> corners;
    bool operator==(const MeshAnswers&) const = default;
};

using Bytes = std::vector<char>;

// A file that can't be opened reads as no bytes at all rather than as an error; the damage test
// checks the size before it relies on the contents.
Bytes ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Truncation matters when the new contents are shorter than the old: without it a file meant to be
// cut short would keep its former tail.
void WriteAll(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
}

// The only mesh file of a folder.
fs::path OnlyFile(const fs::path& folder) {
    // The count is checked with EXPECT because ASSERT can't be used in a function that returns a
    // value. With no match the caller gets an empty path, and with several the first one listed.
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".navmesh") files.push_back(e.path());
    EXPECT_EQ(files.size(), 1u) << folder;
    return files.empty() ? fs::path() : files.front();
}

class NavMeshBakedTest : public ::testing::Test {
protected:
    // The floor is 1 m thick and centred at y = -0.5, so its top lies at y = 0. The wall covers x
    // from -8 to 4 and z from -0.5 to 0.5, across the straight line that FreshScan asks for, but
    // leaves the floor open on both sides. The baked folder and the remembered builds are cleared
    // by calls of their own, next to the runtime reset.
    void SetUp() override {
        Runtime::Reset();
        detail::ForgetNavBuilds();
        NavMesh::SetBakedFolder("");
        dir = FreshTestFolder("sauria-navbake");
        for (const char* sub : {"a", "b"}) fs::create_directories(dir / sub);
        GameObject* floor = GameObject::Create("Floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<NavSurface>(NavSurfaceShape::Box, Vector3{20, 1, 20});
        wall = GameObject::Create("Wall");
        wall->transform().SetPosition({-2, 1, 0});
        wall->AddComponent<NavSurface>(NavSurfaceShape::Box, Vector3{12, 2, 1}, true);
    }
    void TearDown() override {
        NavMesh::SetBakedFolder("");
        detail::ForgetNavBuilds();
        Runtime::Reset();
        fs::remove_all(dir);
    }
    // Scans with nothing remembered from earlier scans.
    MeshAnswers FreshScan() {
        // Without this a second scan of the same stage would report Reused, as the plain rescan in
        // the first test does, and would show nothing about loading from a file.
        detail::ForgetNavBuilds();
        EXPECT_TRUE(NavMesh::Scan());
        MeshAnswers a;
        a.polygons = NavMesh::PolygonCount();
        // From one side of the wall to the other at x = 0, so the answer depends on how the wall
        // was carved.
        NavPath path = NavMesh::FindPath({0, 0, -8}, {0, 0, 8});
        a.status = path.status;
        a.corners = path.corners;
        return a;
    }
    // The mesh of the stage as set up, baked into folder a.
    MeshAnswers BakeIntoA() {
        // Needs a scan with no baked file to load, hence the check on the source: a baked
        // reference would compare the loader with itself. Callers set the baked folder only
        // afterwards.
        const MeshAnswers built = FreshScan();
        EXPECT_EQ(NavMesh::Source(), NavMeshSource::Built);
        EXPECT_TRUE(NavMesh::SaveBaked((dir / "a").string()));
        return built;
    }
    fs::path dir;
    GameObject* wall = nullptr;
};

TEST_F(NavMeshBakedTest, AScanLoadsTheMeshBakedFromItsStageAndAnswersAsTheVoxelPass) {
    const MeshAnswers built = BakeIntoA();
    // A straight path has just its two ends. A third corner shows that the compared answer holds
    // something of the mesh's shape.
    ASSERT_GT(built.corners.size(), 2u) << "the path bends round the wall";

    NavMesh::SetBakedFolder((dir / "a").string());
    LogCapture log;
    EXPECT_EQ(FreshScan(), built);
    EXPECT_EQ(NavMesh::Source(), NavMeshSource::Baked);
    // Called directly instead of through FreshScan, which would forget the loaded mesh first.
    EXPECT_TRUE(NavMesh::Scan());
    EXPECT_EQ(NavMesh::Source(), NavMeshSource::Reused) << "a rescan keeps using what it loaded";
    EXPECT_TRUE(log.Lines().empty());

    // Another stage, and other settings: no file of theirs, so built, and silently.
    wall->transform().SetPosition({4, 1, 0});
    // At x = 4 the wall covers x from -2 to 10 and so reaches the floor's right edge, which leaves
    // only the left way round and a different path.
    EXPECT_NE(FreshScan(), built);
    EXPECT_EQ(NavMesh::Source(), NavMeshSource::Built);
    wall->transform().SetPosition({-2, 1, 0});
    NavMesh::Settings().agentRadius = 0.8f;
    FreshScan();
    EXPECT_EQ(NavMesh::Source(), NavMeshSource::Built);
    // The wall is already back in its place, so with the default settings restored the stage
    // matches the baked file again, and the last check varies the query extents alone.
    NavMesh::Settings() = NavMeshSettings{};
    EXPECT_TRUE(log.Lines().empty());
    // The query extents do not shape the mesh: the baked one still serves.
    NavMesh::Settings().queryExtents = {8, 8, 8};
    EXPECT_EQ(FreshScan(), built);
    EXPECT_EQ(NavMesh::Source(), NavMeshSource::Baked);
    NavMesh::Settings() = NavMeshSettings{};
}

// The file: magic (4), format version (4), key size (8), key, data size (8),
// checksum (8), data.
size_t DataSizeAt(const Bytes& b) {
    // The key size is stored with its lowest byte first, so the loop starts at the highest, byte
    // 15 of the file, and works down to byte 8. Bytes 2C 01 followed by zeros give 300, and the
    // data size field then starts at 16 + 300 = 316. The cast to unsigned char keeps bytes from
    // 0x80 up from being sign-extended over the rest.
    std::uint64_t keySize = 0;
    for (int k = 7; k >= 0; --k) keySize = (keySize << 8) | static_cast<unsigned char>(b[8 + static_cast<size_t>(k)]);
    return 16 + static_cast<size_t>(keySize);
}

// The name becomes the suffix of the test's name, so it must be unique and made of letters and
// digits. The reason is a piece of text that the logged warning has to contain.
struct DamageCase {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* reason;
};
// Lets GoogleTest print the case by its name instead of dumping the bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class NavMeshBadFileTest : public NavMeshBakedTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(NavMeshBadFileTest, IsPassedOverForTheVoxelPassWithAWarning) {
    const MeshAnswers built = BakeIntoA();
    const fs::path file = OnlyFile(dir / "a");
    Bytes bytes = ReadAll(file);
    // The damage functions index bytes 40 and 60 and the 200th from the end without checking, so
    // the file has to be well longer than that.
    ASSERT_GT(bytes.size(), 1000u);
    GetParam().damage(bytes);
    WriteAll(file, bytes);

    NavMesh::SetBakedFolder((dir / "a").string());
    LogCapture log;
    // The damage must not show in the answers: the scan falls back to building and gives the same
    // path, with a single warning that names the file and the reason.
    EXPECT_EQ(FreshScan(), built);
    EXPECT_EQ(NavMesh::Source(), NavMeshSource::Built);
    EXPECT_EQ(log.Count("unusable"), 1);
    EXPECT_TRUE(log.Contains(GetParam().reason)) << (log.Lines().empty() ? "" : log.Lines().front());
    EXPECT_TRUE(log.Contains(file.filename().string()));
}

// The offsets follow the layout above. Byte 4 is the low byte of the version. The key starts at
// 16, so bytes 40 and 60 are its bytes 24 and 44, and a cut at 40 leaves 24 bytes of key. The data
// comes last, so the 200th byte from the end belongs to it. HugeDataSize sets byte 6 of the size,
// which claims about 3.6e16 bytes.
INSTANTIATE_TEST_SUITE_P(
    Damage, NavMeshBadFileTest,
    ::testing::Values(DamageCase{"Empty", [](Bytes& b) { b.clear(); }, "not a nav mesh file"},
                      DamageCase{"NotAMeshFile", [](Bytes& b) { b.assign(100, 'x'); }, "not a nav mesh file"},
                      DamageCase{"CutShort", [](Bytes& b) { b.resize(b.size() - 10); }, "cut short"},
                      DamageCase{"CutInTheKey", [](Bytes& b) { b.resize(40); }, "other geometry"},
                      DamageCase{"TrailingBytes", [](Bytes& b) { b.push_back(0); }, "overlong"},
                      DamageCase{"FlippedDataByte", [](Bytes& b) { b[b.size() - 200] ^= 0x10; }, "checksum"},
                      // What it claims to be built from differs: a stale file.
                      DamageCase{"OtherSettings", [](Bytes& b) { b[40] ^= 0x01; }, "other geometry or settings"},
                      DamageCase{"OtherStage", [](Bytes& b) { b[60] ^= 0x01; }, "other geometry or settings"},
                      DamageCase{"OtherFormatVersion", [](Bytes& b) { b[4] = 99; }, "format version 99"},
                      DamageCase{"HugeDataSize", [](Bytes& b) { b[DataSizeAt(b) + 6] = 0x7f; }, "overlong"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file baked from another stage, put under this stage's name, is not taken for it.
TEST_F(NavMeshBakedTest, AMeshOfAnotherStageUnderThisStagesNameIsNotTrusted) {
    const MeshAnswers built = BakeIntoA();
    const fs::path mine = OnlyFile(dir / "a");
    wall->transform().SetPosition({4, 1, 0});
    FreshScan();
    ASSERT_TRUE(NavMesh::SaveBaked((dir / "b").string()));
    // The file keeps the name made for the first stage but now holds the key and data of the
    // second, so only the key inside can tell them apart. The target exists already, and copy_file
    // would fail without overwrite_existing.
    fs::copy_file(OnlyFile(dir / "b"), mine, fs::copy_options::overwrite_existing);
    // Back to the first stage, so that the scan looks for the file just replaced.
    wall->transform().SetPosition({-2, 1, 0});

    NavMesh::SetBakedFolder((dir / "a").string());
    LogCapture log;
    EXPECT_EQ(FreshScan(), built);
    EXPECT_EQ(NavMesh::Source(), NavMeshSource::Built);
    EXPECT_TRUE(log.Contains("built from other geometry or settings"));
}

TEST_F(NavMeshBakedTest, MissingFolderOrFileIsSilentAndNothingToBakeIsAnError) {
    const MeshAnswers built = FreshScan();
    LogCapture log;
    NavMesh::SetBakedFolder((dir / "no-such-folder").string());
    EXPECT_EQ(FreshScan(), built);
    NavMesh::SetBakedFolder((dir / "b").string());
    EXPECT_EQ(FreshScan(), built);
    EXPECT_EQ(NavMesh::Source(), NavMeshSource::Built);
    EXPECT_TRUE(log.Lines().empty());

    NavMesh::Clear();
    EXPECT_EQ(NavMesh::Source(), NavMeshSource::None);
    EXPECT_FALSE(NavMesh::SaveBaked((dir / "b").string()));
    EXPECT_TRUE(log.Contains("no mesh to bake"));
    // Folder b was the baked folder of a scan as well, so this also shows that scanning writes no
    // file by itself.
    EXPECT_TRUE(fs::is_empty(dir / "b"));
}

// A stage the size of a fight's, with many rocks: its file is read in many blocks.
TEST_F(NavMeshBakedTest, ALargeStagesFileLoadsWhole) {
    // Starts from an empty stage in place of the one from SetUp; the wall pointer isn't used after
    // this.
    Runtime::Reset();
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<NavSurface>(NavSurfaceShape::Box, Vector3{60, 1, 60});
    for (int x = -25; x <= 25; x += 5)
        for (int z = -25; z <= 25; z += 5) {
            GameObject* rock = GameObject::Create("Rock");
            // 11 x 11 rocks, 5 m apart. The remainder keeps the sign of z, so rows shift by -0.6
            // to 0.6 m: z = -20 gives -2 and a shift of -0.6, z = 5 gives 2 and 0.6.
            rock->transform().SetPosition({float(x) + 0.3f * float(z % 3), 1, float(z)});
            rock->AddComponent<NavSurface>(NavSurfaceShape::Box, Vector3{1.5f, 2, 1.5f}, true);
        }
    const MeshAnswers built = BakeIntoA();
    // Guards the point of the test: a small file could pass without ever needing more than one
    // block.
    ASSERT_GT(fs::file_size(OnlyFile(dir / "a")), 100'000u);
    NavMesh::SetBakedFolder((dir / "a").string());
    LogCapture log;
    EXPECT_EQ(FreshScan(), built);
    EXPECT_EQ(NavMesh::Source(), NavMeshSource::Baked);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
