#pragma once

#include "short_string.h"

// The first stage of the picture engine: whether a picture may be matched
// at all. True when picture is not empty, does not end in ";", ends in "*"
// only when ";" stands before it, and holds as many "[" as "]" and as many
// "{" as "}", not counting characters escaped by ";". Only the totals are
// compared, so a picture that closes a group before opening one passes
// (picture_matcher.h tells how such a group is matched).
bool PictureSyntaxPasses(const ShortString& picture);
