#pragma once

#include <string>
#include <vector>

namespace tev::app {

// The command-line modes; each returns the process exit status (0 done, 1 error, 2 wrong arguments).
int RunCheck(std::vector<std::string> args, const char* argv0);
int RunExport(std::vector<std::string> args, const char* argv0);
int RunPose(std::vector<std::string> args, const char* argv0);
int RunGallery(std::vector<std::string> args, const char* argv0);
// The window program, run when no mode is named (3: no window can be opened).
int RunWindow(std::vector<std::string> args, const char* argv0);

}  // namespace tev::app
