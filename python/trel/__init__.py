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
Many words at once go through one call on C++ threads::

    >>> trel.batch(trel.skr, ["abcdcb", "abc"])
    ['ab', 'abc']

trel.Words numbers every word of a length by rank, and trel.dask spreads both over a cluster.
Every object and function pickles by value or by name, so worker processes need no files.
"""

import copyreg as _copyreg
import os as _os
import sys as _sys
import types as _types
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
    batch,
    batch_measures,
    binary,
    evaluate,
    measures,
    operations,
    set_threads,
    shape,
    threads,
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

    @classmethod
    def from_entries(cls, entries, path=None):
        """A library of the given (name, definition) pairs, in order, read from no folder.

        Names and definitions are str or bytes. A line break or byte 0 in either becomes a blank,
        as when the window adds a function. `path` is only shown; nothing is read or written.
        """
        library = cls.__new__(cls)
        library._path = path
        library._functions = _trel._Functions.from_entries(entries)
        return library

    # A copy, pickled or deep, carries the functions themselves: the worker that unpickles it
    # needs no folder, and a later change of the files does not reach it.
    def __reduce__(self):
        f = self._functions
        entries = [(f.name(i, as_bytes=True), f.definition(i, as_bytes=True))
                   for i in range(len(f))]
        return (Library.from_entries, (entries, self._path))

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

    def call(self, name, *args, settings=None, log=None, progress=None, strict=True):
        """Evaluates the user function `name` on up to six argument words, as trelc --function does.

        The result has the type of the arguments (of `name` when there are none). An unknown
        name raises UnknownNameError with trelc's message; a definition with a mistake raises
        DefinitionError, unless strict=False (see evaluate).
        """
        index = self._index(name)
        if index < 0:
            shown = name.decode("cp1250", "replace") if isinstance(name, bytes) else name
            raise UnknownNameError(f'no user function named "{shown}"')
        as_bytes = isinstance(args[0] if args else name, bytes)
        definition = self._functions.definition(index, as_bytes=as_bytes)
        return evaluate(definition, *args, settings=settings, log=log, progress=progress,
                        strict=strict)

    def _index(self, name):
        if not isinstance(name, (str, bytes)):
            raise TypeError(f"a function name must be str or bytes, not {type(name).__name__}")
        return self._functions.find(name)


class Words:
    """Every word of `length` letters over the alphabet settings.alfa..settings.omega, in
    lexicographic order, numbered by rank from 0 (aa...a) to count - 1 (zz...z).

    A rank gives its word and a word its rank without the words between, so workers can each
    take a range of ranks with no coordination. `count` is exact at any length (a Python int);
    word() and rank() are too. range() and chunks() build words by the million as numpy arrays
    (str_, or bytes_ with as_bytes=True) and reach the ranks below 2**64; past that they raise
    OverflowError. An alphabet holding the byte 0 gives arrays of objects, since numpy's fixed
    width arrays drop zero bytes at a word's end.
    """

    def __init__(self, length, settings=None, *, as_bytes=False):
        if not isinstance(length, int) or isinstance(length, bool) or length < 0:
            raise ValueError(f"length must be a whole number from 0, not {length!r}")
        self.length = length
        self.settings = Settings() if settings is None else settings
        self.as_bytes = bool(as_bytes)
        self.letters = _trel._letters(self.settings)

    @property
    def count(self):
        """How many words there are: letters ** length, exact."""
        return self.letters ** self.length

    def __len__(self):
        return self.count

    def word(self, rank):
        """The word of `rank` (an int from 0 to count - 1)."""
        rank = _index(rank, "rank")
        if not 0 <= rank < self.count:
            raise IndexError(f"rank {rank} is outside 0..{self.count - 1}")
        return self._word(self.length, rank)

    def _word(self, length, rank):
        if rank < 2 ** 64:
            return _trel._word_at(self.settings, length, rank, self.as_bytes)
        # Past the compiled part's 64-bit ranks: the last letters hold the rank's low digits.
        tail = self._tail_length()
        high, low = divmod(rank, self.letters ** tail)
        return self._word(length - tail, high) + self._word(tail, low)

    def _tail_length(self):
        tail = 1
        while tail < 64 and self.letters ** (tail + 1) < 2 ** 64:
            tail += 1
        return tail

    def rank(self, word):
        """The rank of `word`, which must have `length` letters of the alphabet."""
        if not isinstance(word, (str, bytes)):
            raise TypeError(f"word must be str or bytes, not {type(word).__name__}")
        if len(word) != self.length:
            raise ValueError(f"the word has {len(word)} letters, not {self.length}")
        return self._rank(word)

    def _rank(self, word):
        rank = _trel._word_rank(self.settings, word)
        if rank is not None:
            return rank
        tail = self._tail_length()
        head = self._rank(word[:-tail])
        return head * self.letters ** tail + _trel._word_rank(self.settings, word[-tail:])

    def range(self, start, stop):
        """The words of ranks start..stop-1 as one numpy array."""
        start, stop = _index(start, "start"), _index(stop, "stop")
        if not 0 <= start <= stop <= self.count:
            raise IndexError(f"the range {start}..{stop} is outside 0..{self.count}")
        if stop >= 2 ** 64:
            raise OverflowError("ranges reach the ranks below 2**64 only")
        return _trel._word_range(self.settings, self.length, start, stop, self.as_bytes)

    def chunks(self, size=1 << 16, start=0, stop=None):
        """The words of ranks start..stop-1 (stop: count) as numpy arrays of `size` words."""
        size = _index(size, "size")
        if size < 1:
            raise ValueError("size must be at least 1")
        stop = self.count if stop is None else stop
        for begin in range(start, stop, size):
            yield self.range(begin, min(begin + size, stop))

    def __eq__(self, other):
        return (isinstance(other, Words) and (self.length, self.settings, self.as_bytes) ==
                (other.length, other.settings, other.as_bytes))

    def __hash__(self):
        return hash((self.length, self.settings, self.as_bytes))

    def __repr__(self):
        return f"trel.Words({self.length}, {self.settings!r}, as_bytes={self.as_bytes})"


def _index(value, what):
    try:
        return value.__index__()
    except AttributeError:
        raise TypeError(f"{what} must be an int, not {type(value).__name__}") from None


# The module's functions are builtins whose state Python cannot pickle; they are pickled by
# name instead, so that pickle.loads(pickle.dumps(trel.skr)) is trel.skr in any process that
# imports trel. Other builtins keep their own reduction.
def _reduce_builtin(function):
    name = getattr(function, "__name__", None)
    if name is not None and getattr(_trel, name, None) is function:
        return name
    return function.__reduce__()


_copyreg.pickle(_types.BuiltinFunctionType, _reduce_builtin)

for _name in dir(_trel):
    _thing = getattr(_trel, _name)
    if isinstance(_thing, _types.BuiltinFunctionType) and not _name.startswith("_"):
        _thing.__module__ = "trel"
for _thing in (Library, Settings, Error, RangeError, LengthLimitError, DefinitionError,
               UnknownNameError, LibraryError, Words):
    _thing.__module__ = "trel"
del _thing, _name
