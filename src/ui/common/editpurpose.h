#pragma once
// Whether a row's editor adds a new row or changes one: its title says which.

namespace velliqor {

enum class TEditPurpose { Add, Edit };

}  // namespace velliqor
