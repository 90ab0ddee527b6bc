/*
 * Converts words between Python objects and the engine's byte strings. A str is mapped character
 * by character through code page 1250, and a bytes object is taken byte for byte. The WordType
 * found by TypeOf or CommonType records which form FromWord must rebuild. ToWord raises ValueError
 * at the first character with no code page 1250 byte; TypeOf and CommonType raise TypeError for
 * other types or for a mix of str and bytes.
 */
#include "python/words.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "functions/cp1250.h"

namespace trel::python {

WordType TypeOf(py::handle word, const char* role) {
  if (PyUnicode_Check(word.ptr())) return WordType::Str;
  if (PyBytes_Check(word.ptr())) return WordType::Bytes;
  throw py::type_error(std::string(role) + " must be str or bytes, not " +
                       std::string(py::str(py::type::handle_of(word).attr("__name__"))));
}

WordType CommonType(std::initializer_list<py::handle> words, const char* roles) {
  // The first word's type is the one all others must match.
  const WordType first = TypeOf(*words.begin(), roles);
  for (py::handle w : words) {
    if (TypeOf(w, roles) != first) {
      throw py::type_error(std::string(roles) + " must be all str or all bytes, not a mix");
    }
  }
  return first;
}

Word ToWord(py::handle word, WordType type) {
  PyObject* o = word.ptr();
  if (type == WordType::Bytes) {
    return Word(PyBytes_AS_STRING(o), static_cast<std::size_t>(PyBytes_GET_SIZE(o)));
  }
  const auto length = static_cast<std::size_t>(PyUnicode_GET_LENGTH(o));
  const void* data = PyUnicode_DATA(o);
  // An ASCII str keeps one byte per character, and those bytes are already the code page 1250
  // bytes.
  if (PyUnicode_IS_ASCII(o)) return Word(static_cast<const char*>(data), length);
  const int kind = PyUnicode_KIND(o);
  // Each character becomes exactly one byte, so the output is as long as the character count.
  Word out(length, '\0');
  for (std::size_t i = 0; i < length; ++i) {
    const Py_UCS4 c = PyUnicode_READ(kind, data, static_cast<Py_ssize_t>(i));
    const auto byte = Cp1250Byte(c);
    if (!byte) {
      char code[16];
      // %04X pads to four hex digits, so 0x3A9 prints as "U+03A9".
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
      const auto character =
          py::reinterpret_steal<py::str>(PyUnicode_FromOrdinal(static_cast<int>(c)));
      const std::string shown = py::repr(character);
      throw py::value_error("the character " + shown + " (" + code + ") at index " +
                            std::to_string(i) + " is not in code page 1250");
    }
    out[i] = static_cast<char>(*byte);
  }
  return out;
}

py::object FromWord(std::string_view word, WordType type) {
  if (type == WordType::Bytes) return py::bytes(word.data(), word.size());
  const auto length = static_cast<Py_ssize_t>(word.size());
  // Code page 1250 is ASCII below 0x80: most words need no table at all.
  const bool ascii = std::all_of(word.begin(), word.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // PyUnicode_New picks its storage width from the largest code point, so starting at 0x7F gives
  // ASCII words the one-byte form.
  Py_UCS4 widest = 0x7F;
  if (!ascii) {
    for (const char c : word) {
      widest = std::max<Py_UCS4>(widest, Cp1250Character(static_cast<unsigned char>(c)));
    }
  }
  PyObject* text = PyUnicode_New(length, widest);
  if (text == nullptr) throw py::error_already_set();
  if (ascii) {
    std::copy(word.begin(), word.end(), static_cast<char*>(PyUnicode_DATA(text)));
  } else {
    const int kind = PyUnicode_KIND(text);
    void* data = PyUnicode_DATA(text);
    for (Py_ssize_t i = 0; i < length; ++i) {
      PyUnicode_WRITE(
          kind, data, i,
          Cp1250Character(static_cast<unsigned char>(word[static_cast<std::size_t>(i)])));
    }
  }
  // PyUnicode_New returned a new reference, which the object takes over.
  return py::reinterpret_steal<py::object>(text);
}

}  // namespace trel::python
