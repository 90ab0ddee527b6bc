// The one table of operations: menus, history lines, the evaluator and trelc all read it.
#pragma once

#include <span>
#include <string_view>

#include "engine/codes.h"

namespace trel {

// One menu command and its names. `Code` is UnaryOp or BinaryOp.
template <typename Code>
struct OperationEntry {
  Code code;
  std::string_view definitionName;  // name in user-function definitions (lower case)
  std::string_view historyLabel;    // label written into history lines
  std::string_view menuItem;        // component name of the menu item, e.g. "Skrati1"
  std::string_view caption;         // menu caption (code page 1250 / ASCII)
  std::string_view shortcut;        // portable key text such as "Ctrl+Alt+S"; empty for none
  bool separatorBefore;             // a separator precedes the item in its menu
};

using UnaryOperation = OperationEntry<UnaryOp>;
using BinaryOperation = OperationEntry<BinaryOp>;

// In menu order. RemoveInnerPairs and ReverseBetweenEquals have no entry: they have no menu
// item and no name.
std::span<const UnaryOperation> UnaryOperations();
std::span<const BinaryOperation> BinaryOperations();

// Lookup by definition name; `name` must already be trimmed and in lower case.
const UnaryOperation* FindUnaryByName(std::string_view name);
const BinaryOperation* FindBinaryByName(std::string_view name);
const UnaryOperation* FindUnary(UnaryOp code);
const BinaryOperation* FindBinary(BinaryOp code);

}  // namespace trel
