// Writing a stored file all or nothing: readers of the path see the old file or the whole new
// one, never a part, and a failure or a crash leaves the old one in place.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace server {

// Writes through `fill` into "<path>.part", checks the stream, flushes it and syncs it to the
// disk, then renames it over `path`. Returns false, with the temporary file gone and `path`
// untouched, when any step fails; an exception from `fill` removes the temporary file and
// goes on.
bool writeAtomically(const std::string& path, const std::function<void(std::ostream&)>& fill);
bool writeAtomically(const std::string& path, std::string_view bytes);

} // namespace server
