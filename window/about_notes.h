// The change notes of the About window, oldest first: one dated note per item, or a
// continuation of the note above it, indented with blanks. UTF-8.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace trel {

inline constexpr std::array<std::string_view, 33> kAboutNotes{
    "2025-01-14  prva radna verzija: tri operanda, abeceda a..z",
    "            i unarne operacije E, D i F",
    "2025-02-03  okviri I, K, G i H; povijest uz svaki operand",
    "2025-02-21  nadovezivanje te serijsko i paralelno spajanje",
    "2025-03-10  Skrati: brisanje parova koji ne mijenjaju λ",
    "            i obrtanje dijela riječi između jednakih slova",
    "2025-03-28  automatsko skraćivanje svakog rezultata",
    "2025-04-15  mjere λ, λs, λp i Δ uz svaki operand",
    "2025-05-06  mjera N (crvena kad je neparna) i klasa krajeva Ξ",
    "2025-05-27  implikacije s-> i p->",
    "2025-06-18  operacije <Sk>, <Pk>, <Sg>, <Pg>, <Sh> i <Ph>",
    "2025-07-09  unarne operacije Io, Js, Jp, Ks i Kp",
    "2025-08-04  kompaktni zapis: aa se piše kao A (opcija aa=A)",
    "2025-08-29  Ds, Dp, Es, Ep, Is, Ip, Qs i Qp",
    "2025-09-16  serijsko i paralelno množenje (*s, *p);",
    "            broj ponavljanja daju λs i λp lijeve riječi",
    "2025-10-07  V evaluacija u izborniku Edit",
    "2025-10-30  korisničke funkcije sa šest argumenata;",
    "            čuvaju se u datotekama names.txt i funcs.txt",
    "2025-11-19  debug window bilježi svaki korak izračuna funkcije",
    "2025-12-11  povuci i ispusti između operanada, s Ctrl kopija",
    "2026-01-13  abeceda po izboru: raspon znamenki ili slova",
    "2026-02-05  postavke i broj pokretanja pamte se u quor.ini",
    "2026-03-02  Copy povijest i Izbriši povijest",
    "2026-03-24  odabir retka povijesti uzima samo rezultat",
    "2026-04-21  trelc: kalkulator riječi iz naredbenog retka,",
    "            i skupni izračun definicija sa standardnog ulaza",
    "2026-06-09  znatno brže skraćivanje dugih riječi",
    "2026-07-14  brže množenje: i duge riječi bez čekanja",
    "2026-09-01  funkcije se spremaju bez gubitaka: obje datoteke",
    "            zamijene se zajedno ili ostaju kakve su bile",
    "2026-10-20  datoteke s nejednakim brojem redaka se poravnaju",
    "2026-12-03  pomoć na hrvatskom (Program > Pomoć)",
};

// A missing initialiser would quietly show an empty line at the end of the list.
static_assert(std::ranges::none_of(kAboutNotes,
                                   [](std::string_view note) { return note.empty(); }));

}  // namespace trel
