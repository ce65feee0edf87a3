// The steps of a learner's search (learner_search.h) run on the one
// search: on any number of threads, the hits handed to the visitor on the
// calling thread, in file order.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "dictionary/learner_search.h"
#include "files/file_error.h"

namespace szotar {

// A RunSearch over `dictionaries` on `threads` (0: as many as pay). A file
// failure ends the search: it is kept in *failure (the visitor has had the
// hits before it) and the search reports that it was cut off.
RunSearch SearchRunner(std::vector<std::filesystem::path> dictionaries, int threads,
                       std::optional<FileFailure>* failure);

}  // namespace szotar
