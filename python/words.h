// Words between Python and the engine: a str is read as code page 1250 letters, bytes as they are,
// and every result goes back as the type its words came in.
#pragma once

#include <pybind11/pybind11.h>

#include <initializer_list>
#include <string_view>

#include "engine/word.h"

namespace trel::python {

namespace py = pybind11;

enum class WordType { Str, Bytes };

// The type of `word`: a TypeError names `role` when it is neither str nor bytes.
WordType TypeOf(py::handle word, const char* role);

// The one type of several words; mixing str and bytes is a TypeError, as it is for os.path.
WordType CommonType(std::initializer_list<py::handle> words, const char* roles);

// The bytes of `word`. A character that code page 1250 lacks raises ValueError naming it.
Word ToWord(py::handle word, WordType type);

py::object FromWord(std::string_view word, WordType type);

}  // namespace trel::python
