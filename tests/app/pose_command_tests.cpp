// Runs the built program's pose mode the way other tools call it and checks its JSON line, its
// reports and its exit statuses.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs "tev pose" on the test character with the given arguments.
ProgramRun Pose(const std::string& args) {
    const fs::path errFile = fs::temp_directory_path() / ("tev_pose_err_" + std::to_string(getpid()));
    const std::string command = std::string("'") + TEV_PROGRAM + "' pose --home '" + TEV_SOURCE_DIR +
                                "/tests/data/anim' " + args + " 2>'" + errFile.string() + "'";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    std::stringstream err;
    err << in.rdbuf();
    run.err = err.str();
    fs::remove(errFile);
    return run;
}

// Four ticks of the "turn" animation under ViewAngle 0. The values follow from the placement rules
// by hand: the body turns 5 degrees a tick (45 after three ticks, 50 after four), the arm's key 1 runs
// three ticks (mode s, -10 a tick, rectangle 4,0,4,4, key scale 2) and its key 2 sets layer 1 on tick
// 4, which puts the arm before the body in the draw order; the arm's pivot is its parent's plus
// 31.6228 px at 341.565 + 50 degrees, (26.97, -16.52).
constexpr const char* kTurnAfterFourTicks =
    R"({"PartCount":3,"CurrentAnim":0,"AnimFrame":4,"ViewAngle":0,"ViewZoom":100,"DrawOrder":[2,3,1],)"
    R"("EvalOrder":[1,2,3],"parts":[)"
    R"({"i":1,"name":"body","layer":2,"posX":0,"posY":0,"angle":50,"baseAngle":30,"rotAccum":20,)"
    R"("scaleX":1,"scaleY":1,"rectX":0,"rectY":0,"rectW":4,"rectH":4,"centerX":2,"centerY":2,)"
    R"("keyIndex":1,"keyRemain":0,"highlight":0},)"
    R"({"i":2,"name":"head \"top\"","layer":1,"posX":-38,"posY":-32,"angle":50,"baseAngle":50,)"
    R"("rotAccum":0,"scaleX":1,"scaleY":1,"rectX":4,"rectY":0,"rectW":4,"rectH":4,"centerX":2,)"
    R"("centerY":3,"keyIndex":0,"keyRemain":0,"highlight":0},)"
    R"({"i":3,"name":"arm","layer":1,"posX":27,"posY":-17,"angle":0,"baseAngle":30,"rotAccum":-30,)"
    R"("scaleX":1.5,"scaleY":1,"rectX":0,"rectY":0,"rectW":4,"rectH":4,"centerX":0,"centerY":2,)"
    R"("keyIndex":2,"keyRemain":1,"highlight":0}]})"
    "\n";

TEST(PoseCommand, PrintsThePosedModelInTheContractFormat) {
    const ProgramRun run = Pose("pose.ini --ticks 4 --angle 0");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kTurnAfterFourTicks);
    EXPECT_EQ(run.err, "");
}

TEST(PoseCommand, WithoutTicksShowsTheLoadedModelAfterTheViewReset) {
    const ProgramRun run = Pose("pose.ini");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind(R"({"PartCount":3,"CurrentAnim":0,"AnimFrame":0,"ViewAngle":360,"ViewZoom":100,)", 0),
              0u)
        << run.out;
}

TEST(PoseCommand, DefinedPoseUnderZoom) {
    const ProgramRun run = Pose("pose.ini --anim -1 --ticks 2 --zoom 50 --angle 0");
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(R"("CurrentAnim":-1,"AnimFrame":2,"ViewAngle":0,"ViewZoom":50,)"), std::string::npos);
    // The arm shows its defined scale at half size, and no key.
    EXPECT_NE(run.out.find(R"("scaleX":0.75,"scaleY":0.5,"rectX":0,)"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(R"("keyIndex":1)"), std::string::npos);
}

TEST(PoseCommand, PausedRunsOnlyTheFirstTick) {
    const ProgramRun run = Pose("pose.ini --ticks 5 --paused");
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(R"("AnimFrame":1,)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(R"("name":"body","layer":2,"posX":0,"posY":0,"angle":395,"baseAngle":390,"rotAccum":5,)"),
              std::string::npos)
        << run.out;
}

TEST(PoseCommand, RunawayRotationIsReportedAndPrintedAsNull) {
    const ProgramRun run = Pose("pose.ini --anim 2 --ticks 3");
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(R"("name":"body","layer":2,"posX":0,"posY":0,"angle":null,"baseAngle":390,"rotAccum":null,)"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.err, "report 6: Overflow / part 2 (head \"top\") lies outside the 32-bit range and is not drawn "
                       "until it fits again\n");
}

// Whether process `pid` has a handler for `signal` (its SigCgt mask in /proc).
bool CatchesSignal(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// SIGTERM ends a run of two billion ticks between two of them: status 143, nothing on standard
// output, and what it was doing on standard error.
TEST(PoseCommand, AStopSignalEndsTheTicks) {
    const fs::path errFile = fs::temp_directory_path() / ("tev_pose_signal_" + std::to_string(getpid()));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        signal(SIGTERM, SIG_DFL);
        const std::string home = std::string(TEV_SOURCE_DIR) + "/tests/data/anim";
        execl(TEV_PROGRAM, TEV_PROGRAM, "pose", "--home", home.c_str(), "pose.ini", "--ticks", "2000000000",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The signal goes once the program's handler is in place and it runs its ticks.
    for (int i = 0; i < 3000 && !CatchesSignal(pid, SIGTERM); ++i) usleep(10000);
    usleep(50000);
    kill(pid, SIGTERM);
    int raw = 0;
    ASSERT_EQ(waitpid(pid, &raw, 0), pid);
    std::ifstream in(errFile);
    std::stringstream err;
    err << in.rdbuf();
    fs::remove(errFile);
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
    EXPECT_EQ(WEXITSTATUS(raw), 143);
    EXPECT_EQ(err.str().rfind("tev pose: stopped by SIGTERM after ", 0), 0u) << err.str();
}

TEST(PoseCommand, ExitStatuses) {
    EXPECT_EQ(Pose("missing.ini").status, 1);
    const ProgramRun missing = Pose("missing.ini");
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err.rfind("error ", 0), 0u) << missing.err;

    for (const char* args : {"", "pose.ini --ticks -1", "pose.ini --ticks many", "pose.ini --angle abc",
                             "pose.ini --angle inf", "pose.ini --zoom 1e3", "pose.ini --anim", "pose.ini --anim 3", "pose.ini --anim -2",
                             "pose.ini --frames 3", "still.ini --anim 0",
                             "pose.ini pose.ini"}) {
        const ProgramRun run = Pose(args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_EQ(run.out, "") << args;
    }
    EXPECT_EQ(Pose("--help").status, 0);
    // Without --anim a definition without animations shows its defined pose, as a load does.
    const ProgramRun still = Pose("still.ini");
    EXPECT_EQ(still.status, 0) << still.err;
    EXPECT_NE(still.out.find("\"CurrentAnim\":-1,"), std::string::npos) << still.out;
}

}  // namespace
