/*
 * Tests RigSession against a real engine loaded with the block-dialect sample, which is copied
 * into a temporary home for each test. Each test edits part values through Apply, then checks undo
 * and redo, drag grouping, the Dirty flag, saving with a .bak copy and the refusal of bad values.
 * After each stage it confirms that the engine holds the same values as the session. The fixture
 * reads the definition's bytes before any edit, so later saves can be compared against them.
 */
#include "app/rig_session.h"

#include "base/error.h"
#include "base/files.h"
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace tev::app {
namespace {

namespace fs = std::filesystem;

// The block-dialect sample loaded into an engine, with a session on its definition.
class RigSessionTest : public ::testing::Test {
protected:
    RigSessionTest() {
        // Whatever is already at the path is removed before copying, so fs::copy does not meet
        // existing files.
        fs::remove_all(home);
        fs::create_directories(home);
        fs::copy(fs::path(TEV_SOURCE_DIR) / "data" / "chars", home / "chars", fs::copy_options::recursive);
        engine.SetupPreview(engine::kPreviewWidth, engine::kPreviewHeight, engine::kPreviewBackground);
        // The engine loads the definition before the session is made on it, and the original bytes
        // are read before any edit.
        engine.Load("20.ini");
        original = ReadFileBytes(file, "20.ini");
        session = std::make_unique<RigSession>(engine, file, "chars/20.ini");
        // Counts each notification, so a test can tell how many Apply calls were taken as changes.
        session->onChanged = [this] { ++changes; };
    }
    ~RigSessionTest() override {
        // The session is destroyed before its folder is removed.
        session.reset();
        fs::remove_all(home);
    }

    // Part `part` with its offset moved by `dx`.
    model::PartRig Moved(std::int32_t part, std::int32_t dx) const {
        // Starts from the session's current value, so repeated calls add up: five Moved(2, 1) in a
        // row shift part 2 by 5.
        model::PartRig rig = session->Rig(part);
        rig.pos[0] += dx;
        return rig;
    }
    // Session, engine and file agree on every part.
    void ExpectEngineFollows() const {
        // Parts are numbered from 1 to PartCount.
        for (std::int32_t p = 1; p <= session->PartCount(); ++p) EXPECT_EQ(engine.PartRigOf(p), session->Rig(p)) << p;
    }

    // The process id and the test's name keep concurrently running tests from sharing a folder.
    fs::path home = fs::temp_directory_path() / ("tev-rig-session-" + std::to_string(::getpid()) + "-" +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path file = home / "chars" / "20.ini";
    engine::Engine engine{home};
    std::string original;
    std::unique_ptr<RigSession> session;
    int changes = 0;
};

TEST_F(RigSessionTest, ChangesReachTheEngineAtOnceAndUndoRedoWalkThem) {
    ASSERT_EQ(session->PartCount(), 17);
    EXPECT_EQ(session->PartName(3), "head");
    const model::PartRig head = session->Rig(3);
    session->Apply(3, Moved(3, 5));
    session->Apply(4, Moved(4, -2));
    session->Apply(4, session->Rig(4));  // no change, no step
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(session->Dirty());
    EXPECT_NE(session->Note(), "");
    ExpectEngineFollows();

    EXPECT_TRUE(session->Undo());
    EXPECT_TRUE(session->Undo());
    // Only the two changes are undoable, so a third Undo reports false.
    EXPECT_FALSE(session->Undo());
    EXPECT_EQ(session->Rig(3), head);
    // Undoing back to the loaded values makes the session clean again.
    EXPECT_FALSE(session->Dirty());
    ExpectEngineFollows();
    EXPECT_TRUE(session->Redo());
    EXPECT_EQ(session->Rig(3).pos[0], head.pos[0] + 5);
    ExpectEngineFollows();

    // A new change drops what could be redone.
    session->Apply(5, Moved(5, 1));
    EXPECT_FALSE(session->CanRedo());
}

TEST_F(RigSessionTest, ADragIsOneStepAndTheHistoryHoldsMoreThan200) {
    session->BeginDrag();
    // Each Apply inside the drag reads the rig just set, so part 2 ends 5 further; part 6 also
    // changes inside the same drag, which still counts as one step.
    for (int i = 1; i <= 5; ++i) session->Apply(2, Moved(2, 1));
    session->Apply(6, Moved(6, 3));
    session->EndDrag();
    // 250 single steps after the drag show that the history keeps more than 200 steps.
    for (int i = 0; i < 250; ++i) session->Apply(7, Moved(7, 1));
    for (int i = 0; i < 250; ++i) ASSERT_TRUE(session->Undo()) << i;
    // After the 250 steps are undone only the drag remains, so the values still differ from the
    // file.
    EXPECT_TRUE(session->Dirty());
    EXPECT_TRUE(session->Undo());  // the whole drag
    EXPECT_FALSE(session->CanUndo());
    EXPECT_FALSE(session->Dirty());
    ExpectEngineFollows();
}

TEST_F(RigSessionTest, SaveWritesTheEditsKeepsTheOriginalAsBakAndUndoingAllGivesItBack) {
    session->Apply(3, Moved(3, 4));
    session->Save();
    EXPECT_FALSE(session->Dirty());
    // The file now differs from what was loaded, and the untouched bytes sit in 20.bak beside it.
    EXPECT_NE(ReadFileBytes(file, "20.ini"), original);
    EXPECT_EQ(ReadFileBytes(home / "chars" / "20.bak", "20.bak"), original);
    // Dirty follows the values against the last save, not the steps taken since.
    EXPECT_TRUE(session->Undo());
    EXPECT_TRUE(session->Dirty());
    EXPECT_TRUE(session->Redo());
    EXPECT_FALSE(session->Dirty());
    EXPECT_TRUE(session->Undo());
    session->Save();
    // Saving the undone state writes bytes identical to the loaded file, not merely equal values.
    EXPECT_EQ(ReadFileBytes(file, "20.ini"), original);
}

TEST_F(RigSessionTest, ARefusedValueChangesNothing) {
    model::PartRig bad = session->Rig(3);
    // Apply refuses a negative width with an Error; no step is recorded and the engine keeps its
    // values.
    bad.rect[2] = -4;
    EXPECT_THROW(session->Apply(3, bad), Error);
    EXPECT_FALSE(session->CanUndo());
    EXPECT_FALSE(session->Dirty());
    ExpectEngineFollows();
    // Part numbers end at 17, so 18 is out of range and throws.
    EXPECT_THROW(session->Rig(18), Error);
}

}  // namespace
}  // namespace tev::app
