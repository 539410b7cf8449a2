#pragma once

// Where the tests find the source tree and the program. The paths are compiled into one small object
// of their own, so that every other test object is the same wherever the tree is checked out and a
// compiler cache can share it between checkouts.
extern "C" const char tev_test_source_dir[];
extern "C" const char tev_test_program[];
