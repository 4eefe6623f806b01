#pragma once

namespace vemora::backend {

// How a store in a cloud folder is opened: making the folder and its database file when missing (a
// program's first store there), or only the file that is there (the further stores of a program, which
// must never make a new, empty database under a cloud folder removed meanwhile).
enum class FolderOpening { CreateWhenMissing, ExistingOnly };

} // namespace vemora::backend
