#pragma once

#include "base/error.h"
#include "model/character_model.h"

#include <string>

namespace tev::model {

// Where a part stands in play, for messages: its number and name, the animation and frame, and the
// definition line of the key in force, e.g. part 3 "head" in animation "walk" at frame 12, key of
// chars/20.ini line 57.
std::string DescribePartInPlay(const CharacterDefinition& definition, const CharacterPose& pose, int p);

// The same error with the part's place in play added to its text.
Error WithPartContext(const Error& error, const CharacterDefinition& definition, const CharacterPose& pose, int p);

}  // namespace tev::model
