// The one table of operations: menus, history lines, the evaluator and trelc all read it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace trel {

enum class Arity { Unary, Binary };

struct Operation {
  Arity arity;
  unsigned code;                    // UnaryOp or BinaryOp code
  std::string_view definitionName;  // name in user-function definitions (lower case)
  std::string_view historyLabel;    // label written into history lines
  std::string_view menuItem;        // component name of the menu item, e.g. "Skrati1"
  std::string_view caption;         // menu caption (code page 1250 / ASCII)
  std::string_view shortcut;        // portable key text such as "Ctrl+Alt+S"; empty for none
  bool separatorBefore;             // a separator precedes the item in its menu
};

// In menu order. Unary codes 12 and 13 have no entry: they have no menu item and no name.
std::span<const Operation> UnaryOperations();
std::span<const Operation> BinaryOperations();

// Lookup by definition name; `name` must already be trimmed and in lower case.
const Operation* FindUnaryByName(std::string_view name);
const Operation* FindBinaryByName(std::string_view name);
const Operation* FindUnaryByCode(unsigned code);
const Operation* FindBinaryByCode(unsigned code);

}  // namespace trel
