#pragma once

#include <string>

namespace engine {

/// The designer reference of every registered content type: components, data assets, records and
/// enumerations, each field with its type, range and default, in Markdown. Generated from the
/// field tables, so it cannot drift from what the loader accepts (docs/reference.md is this text).
std::string WriteTypeReference();

} // namespace engine
