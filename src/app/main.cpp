/*
 * Entry point that sends the command line to help, to the window, or to one named mode, which gets
 * the remaining arguments and the program path. The status every route returns passes through a
 * last flush of standard output, so a lost write becomes a nonzero status.
 */
#include "app/commands.h"
#include "base/error.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Flushes standard output and reports a write that failed (a full disk, a closed pipe end): the
// program must not end with status 0 when what it printed was lost.
int FinishStandardOutput(int status) {
    // errno is cleared so that a code found after the flush comes from the flush, not from an
    // earlier call.
    errno = 0;
    std::cout.flush();
    const bool failed = std::cout.fail() || std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    if (!failed) return status;
    const int code = errno;
    std::cerr << "tev: error " << tev::kErrFileWrite << ": Cannot write standard output"
              << ": " << (code != 0 ? std::strerror(code) : "an earlier write failed") << "\n";
    // A failure status the mode already returned is kept; only a success becomes 1.
    return status == 0 ? 1 : status;
}

int Dispatch(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << tev::app::ProgramHelp();
        return 0;
    }
    // Without a mode (options only) the program opens its window.
    if (argc < 2 || argv[1][0] == '-') {
        return tev::app::RunWindow(std::vector<std::string>(argv + 1, argv + argc), argv[0]);
    }
    tev::app::UseWindowSystemFonts();
    const std::string mode = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (mode == "check") return tev::app::RunCheck(std::move(args), argv[0]);
    if (mode == "export") return tev::app::RunExport(std::move(args), argv[0]);
    if (mode == "sff") return tev::app::RunSff(std::move(args), argv[0]);
    if (mode == "air") return tev::app::RunAir(std::move(args), argv[0]);
    if (mode == "sheet") return tev::app::RunSheet(std::move(args), argv[0]);
    if (mode == "diff") return tev::app::RunDiff(std::move(args), argv[0]);
    if (mode == "preview") return tev::app::RunPreview(std::move(args), argv[0]);
    if (mode == "pose") return tev::app::RunPose(std::move(args), argv[0]);
    if (mode == "edit") return tev::app::RunEdit(std::move(args), argv[0]);
    if (mode == "gallery") return tev::app::RunGallery(std::move(args), argv[0]);
    std::cerr << "tev: unknown mode \"" << mode << "\"\n" << tev::app::ProgramHelp();
    // Status 2 marks an unknown mode, after the help has been printed to standard error.
    return 2;
}

}  // namespace

int main(int argc, char** argv) { return FinishStandardOutput(Dispatch(argc, argv)); }
