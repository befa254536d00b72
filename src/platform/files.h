// Whole-file reads and crash-safe writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The bytes of a regular file; nothing when it is missing or cannot be read.
std::optional<std::string> PLT_ReadFile(const std::string& path);

// Writes a temporary file beside the target and renames it over the target, so that a crash or a full disk leaves
// the old content whole. A read-only target is refused.
[[nodiscard]] bool PLT_WriteFile(const std::string& path, std::string_view bytes);
