#pragma once

#include <string>

// ".webcam.jpg.part" beside "webcam.jpg", in the same folder when the name has one: a file is
// written under it and then renamed onto its own, so a reader never sees it half-written.
std::string TemporaryName(const std::string& name);
