// The change notes of the About window, oldest first: one dated note per item, or a
// continuation of the note above it, indented with blanks. UTF-8, Croatian: the English window
// shows their translations.
#pragma once

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <string_view>

namespace trel {

// The notes are plain string literals: QT_TRANSLATE_NOOP only marks each one for Qt's translation
// tools under the context "trel::TForm2", so the array holds the Croatian source text. The About
// window has to pass a note to translate() with that same context to show its English form. A
// continuation line starts with as many blanks as a dated line has before its text, so in a
// fixed-width font it lines up under the note it continues. The array size must match the count of
// literals, since any slot left without one becomes an empty view.
inline constexpr std::array<std::string_view, 35> kAboutNotes{
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  jezgra: riječi, abeceda, kompaktni zapis,"),
    QT_TRANSLATE_NOOP("trel::TForm2", "            unarne i binarne operacije, šest mjera"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  evaluator korisničkih definicija i trelc,"),
    QT_TRANSLATE_NOOP("trel::TForm2", "            kalkulator riječi iz naredbenog retka"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  naredbe i povijest bez prozora; skripte"),
    QT_TRANSLATE_NOOP("trel::TForm2", "            za gradnju, pokretanje i testove"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  knjižnica funkcija: names.txt i funcs.txt"),
    QT_TRANSLATE_NOOP("trel::TForm2", "            čitaju se i spremaju bez gubitaka"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  pomoć na hrvatskom (trelhelp.html)"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  prozor: tri operanda, mjere, abeceda i"),
    QT_TRANSLATE_NOOP("trel::TForm2", "            opcije koje se pamte u quor.ini"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  brzo skraćivanje, mjereno uz izravni oblik"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  korisničke funkcije u prozoru"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  quor.ini se sprema preko privremene kopije"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  instalacija kao program radne površine"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  izbornici operacija iz tablice, prečaci iz"),
    QT_TRANSLATE_NOOP("trel::TForm2", "            svakog polja, V evaluacija, Edit i Program"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  dugi reci povijesti skraćeni u prikazu,"),
    QT_TRANSLATE_NOOP("trel::TForm2", "            a biraju se i kopiraju cijeli"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  ograničenje duljine raspisane riječi"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  signal za kraj (odjava) sprema funkcije"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  dugi izračuni u jezgri mogu se prekinuti"),
    QT_TRANSLATE_NOOP("trel::TForm2", "            i javljaju koliko su odmakli"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  evaluator u jednom prolazu: duboke"),
    QT_TRANSLATE_NOOP("trel::TForm2", "            definicije u ograničenoj memoriji"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  brzo skraćivanje i periodičnih riječi"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  naredbe računaju u pozadini; Escape prekida"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  trelc: --help, --version, --list, --function"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  Slika riječi: put vrijednosti slova"),
    QT_TRANSLATE_NOOP("trel::TForm2", "            aktivnog operanda (Program, Ctrl+L)"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  trelc: priručnik i dovršavanje u bashu"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  tipkovnica i čitač zaslona: Alt+slovo, F6,"),
    QT_TRANSLATE_NOOP("trel::TForm2", "            imena kontrola; hrvatski standardni gumbi"),
    QT_TRANSLATE_NOOP("trel::TForm2", "2026-12-14  prozor i na engleskom (Program, Jezik);"),
    QT_TRANSLATE_NOOP("trel::TForm2", "            slika, zapis i povijest spremaju se u datoteke"),
};

// A missing initialiser would quietly show an empty line at the end of the list.
static_assert(std::ranges::none_of(kAboutNotes,
                                   [](std::string_view note) { return note.empty(); }));

}  // namespace trel
