"""Trel kalkulator from Python: the calculator's words, operations, measures and user functions.

Words are str (letters of code page 1250) or bytes; every result has the type of the words it
was computed from. The operations and their settings are the program's own, and its errors are
raised as trel.Error with the program's messages::

    >>> import trel
    >>> trel.skr("abcdcb")
    'ab'
    >>> trel.evaluate("e(.(1,2))", "abc", "de", settings=trel.Settings(aa=False, skrati=False))
    'edcba'
    >>> trel.measures("abc", trel.Settings(aa=False)).alternating_sum
    0

Long computations release the GIL, so threads compute in parallel, and Ctrl+C stops them.
"""

import os as _os
import warnings as _warnings
from collections.abc import Mapping as _Mapping

from . import _trel
from ._trel import *  # noqa: F401,F403  (the operations by name, among them "is")
from ._trel import (
    DefinitionError,
    Error,
    LengthLimitError,
    LibraryError,
    Measures,
    Operation,
    RangeError,
    Settings,
    Shape,
    UnknownNameError,
    __version__,
    binary,
    evaluate,
    measures,
    operations,
    shape,
    unary,
)


class Library(_Mapping):
    """The user functions of a folder (its names.txt and funcs.txt), read only, as trelc reads them.

    A mapping of name to definition: a name is looked up without the blanks and control
    characters at either end of it or of the stored names, letter case counts, and of several
    equal names the first one wins. Iterating gives the stored names that can be reached so.
    A key of type bytes gives the definition as bytes. A folder whose two files do not pair up
    (one missing, unreadable, different numbers of lines) raises LibraryError; a byte 0 in a
    line ends that line's text and is reported as a warning.
    """

    def __init__(self, path):
        self._path = _os.fspath(path)
        self._functions = _trel._Functions.load(self._path)
        for note in self._functions.notes:
            _warnings.warn(note, stacklevel=2)

    @property
    def path(self):
        """The folder, as given."""
        return self._path

    @property
    def entries(self):
        """Every (name, definition) pair as stored, in file order, shadowed names too."""
        f = self._functions
        return [(f.name(i), f.definition(i)) for i in range(len(f))]

    def __getitem__(self, name):
        index = self._index(name)
        if index < 0:
            raise KeyError(name)
        return self._functions.definition(index, as_bytes=isinstance(name, bytes))

    def __iter__(self):
        f = self._functions
        return (f.name(i) for i in range(len(f)) if f.find(f.name(i)) == i)

    def __len__(self):
        return sum(1 for _ in self)

    def __contains__(self, name):
        return isinstance(name, (str, bytes)) and self._index(name) >= 0

    def __repr__(self):
        return f"trel.Library({self._path!r})"

    def call(self, name, *args, settings=None, log=None, progress=None):
        """Evaluates the user function `name` on up to six argument words, as trelc --function does.

        The result has the type of the arguments (of `name` when there are none). An unknown
        name raises UnknownNameError with trelc's message.
        """
        index = self._index(name)
        if index < 0:
            shown = name.decode("cp1250", "replace") if isinstance(name, bytes) else name
            raise UnknownNameError(f'no user function named "{shown}"')
        as_bytes = isinstance(args[0] if args else name, bytes)
        definition = self._functions.definition(index, as_bytes=as_bytes)
        return evaluate(definition, *args, settings=settings, log=log, progress=progress)

    def _index(self, name):
        if not isinstance(name, (str, bytes)):
            raise TypeError(f"a function name must be str or bytes, not {type(name).__name__}")
        return self._functions.find(name)


for _thing in (Library, Settings, Error, RangeError, LengthLimitError, DefinitionError,
               UnknownNameError, LibraryError):
    _thing.__module__ = "trel"
del _thing
