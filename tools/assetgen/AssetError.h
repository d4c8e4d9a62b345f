#pragma once

#include <stdexcept>
#include <string>

namespace assetgen {

// A failure that stops the generator: a missing font, package or encoder, or
// a file that cannot be written. The message names what is missing.
class AssetError : public std::runtime_error {
public:
    explicit AssetError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace assetgen
