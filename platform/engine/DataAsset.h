#pragma once

#include <string>

namespace Platform {

/// Base of every loadable data asset (levels, colour schemes, settings records).
class DataAsset {
public:
    virtual ~DataAsset() = default;

    /// The asset's name: its file name without the extension, or the name code gave it.
    std::string name;
    /// Where it came from, for messages: a path relative to the asset folder, or "code".
    std::string source;
};

}  // namespace Platform
