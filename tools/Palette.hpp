/*
 * Declares the palette as compile-time colour constants in art::pal. Most of them are numbered
 * ramps, one per material, plus a few single colours. Drawing code picks neighbouring steps of one
 * ramp to shade a surface: bronzeBar uses brass1 to brass4 on a bar's faces, and drawPortrait
 * pales a face by moving skin1, skin2 and skin3 up one step each. Hud and Screens bring these
 * names in with using namespace pal, while Main names pal::ink directly.
 */
#pragma once

// One palette for the whole game: a dark, mossy stone ruin; warm light for the thief; cold
// blue for ghosts; steel and blood for what kills.

#include "Canvas.hpp"

namespace art::pal {

// Used for outlines, plate borders, the dialogue sheet's shadow and the mock room's background.
inline constexpr Rgba ink = rgb(0x0b0c0f);

inline constexpr Rgba stone0 = rgb(0x15181b), stone1 = rgb(0x22272a), stone2 = rgb(0x2e3437),
                      stone3 = rgb(0x3c4346), stone4 = rgb(0x4e5657), stone5 = rgb(0x646c69),
                      stone6 = rgb(0x7f8781), stone7 = rgb(0x9ea59a);

inline constexpr Rgba floor0 = rgb(0x171a19), floor1 = rgb(0x222623), floor2 = rgb(0x2c312c),
                      floor3 = rgb(0x373d36), floor4 = rgb(0x454c42), floor5 = rgb(0x565d50);

inline constexpr Rgba moss0 = rgb(0x1a2918), moss1 = rgb(0x283f22), moss2 = rgb(0x3a5a2c),
                      moss3 = rgb(0x557a36), moss4 = rgb(0x7fa048), moss5 = rgb(0xa8c46a);

// The timer uses torch, ember and flame for its lamps and numerals; the title screen uses torch
// for the lantern.
inline constexpr Rgba torch = rgb(0xffb347), ember = rgb(0xe0702a), flame = rgb(0xfff0b0),
                      glow = rgb(0xffd98a);

inline constexpr Rgba cloak0 = rgb(0x3c1a10), cloak1 = rgb(0x622b16), cloak2 = rgb(0x96421e),
                      cloak3 = rgb(0xc8652a), cloak4 = rgb(0xeb9346);
inline constexpr Rgba skin0 = rgb(0x8a4a2c), skin1 = rgb(0xc27a4e), skin2 = rgb(0xe6a572),
                      skin3 = rgb(0xf8cf9c);
inline constexpr Rgba gold0 = rgb(0x8a5c18), gold1 = rgb(0xd49a30), gold2 = rgb(0xffd466);
inline constexpr Rgba cloth0 = rgb(0x1d1816), cloth1 = rgb(0x2f2724), cloth2 = rgb(0x4a3d35);
inline constexpr Rgba leather0 = rgb(0x3e2414), leather1 = rgb(0x6b4226), leather2 = rgb(0x98643a);

inline constexpr Rgba ghost0 = rgb(0x102a60), ghost1 = rgb(0x234fa0), ghost2 = rgb(0x3f86dc),
                      ghost3 = rgb(0x86c2ff), ghost4 = rgb(0xd4efff);

inline constexpr Rgba steel0 = rgb(0x3a4048), steel1 = rgb(0x6a727c), steel2 = rgb(0xa8b0ba),
                      steel3 = rgb(0xe4eaf0);
inline constexpr Rgba iron0 = rgb(0x141618), iron1 = rgb(0x25292d), iron2 = rgb(0x3a3f44);
inline constexpr Rgba blood0 = rgb(0x5c0a12), blood1 = rgb(0x9c1822), blood2 = rgb(0xd8303a),
                      warn = rgb(0xb88420);
inline constexpr Rgba wood0 = rgb(0x3a2414), wood1 = rgb(0x6a4424), wood2 = rgb(0xa06a38);

// The HUD frame, its plates and rivets, and the timer's case and gears are all drawn from these
// five steps.
inline constexpr Rgba brass0 = rgb(0x3e280c), brass1 = rgb(0x6e4c1c), brass2 = rgb(0xa8782e),
                      brass3 = rgb(0xd8aa50), brass4 = rgb(0xfbe08e);
inline constexpr Rgba sand0 = rgb(0x5a4630), sand1 = rgb(0x806648), sand2 = rgb(0xa88a60),
                      sand3 = rgb(0xcaad7c), sand4 = rgb(0xe6cf9e);
// Used for the dialogue sheet; quill is the ink its words are painted in.
inline constexpr Rgba parch0 = rgb(0x7a6444), parch1 = rgb(0xb49c70), parch2 = rgb(0xd8c496),
                      parch3 = rgb(0xeee0b8), quill = rgb(0x2a1a10);
// gem2 colours the timer's lamps during its last three seconds.
inline constexpr Rgba gem0 = rgb(0x3a0c10), gem1 = rgb(0x8a1820), gem2 = rgb(0xe04040),
                      go0 = rgb(0x0c3a20), go1 = rgb(0x1c9a50), go2 = rgb(0x7cf0a0);
inline constexpr Rgba night0 = rgb(0x07080d), night1 = rgb(0x0e1220), night2 = rgb(0x1a2238),
                      night3 = rgb(0x2c3856), moon = rgb(0xe8ecd8);

} // namespace art::pal
