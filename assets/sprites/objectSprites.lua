-- The level objects. Pixel art in white and greys; every layer is tinted
-- with its own scheme colour ("platformLayer02", "spikeyLayer01", ...).
--
-- Sizes that level data is authored against (the frames level objects
-- measure; each is drawn edge to edge, so stored size = full box):
--   platform Short 60 x 20, Long 120 x 20, XLong 180 x 20 ("platform<S>Layer01")
--   on-off block / timed spinner 120 x 20 ("platformOnOffLayer02")
--   rocket 56 x 24, bumper 60 x 14, bomb 98 x 18, short bomb 54 x 18
--   spikes: kind 1 40 x 40, kind 2 48 x 48, kind 3 32 x 32 (box 8 px inside),
--   turret 48 x 48, laser emitter 32 x 32, spikey spinner 100 x 16,
--   timed spike 24 x 24 (its teeth are the 32 x 32 spikey03 frames)
sheet{ name = "objectSprites", style = "pixel" }
local art = require("art")
local objects = require("objects")

local function F(name, w, h, fn) frame(name, w, h, fn) end

-- ---- platforms ---------------------------------------------------------
local sizes = {{"Short", 60}, {"Long", 120}, {"XLong", 180}}
local PH = 20

local function slab(w, h) art.slab(0, 0, w, h, 2) end
local function panel(w, h)  -- layer 2: the lit inner panel with seams
  art.slab(3, 3, w - 6, h - 6, 1)
  art.cut(function()
    for x = 20, w - 20, 20 do rect(x, 3, 1, h - 6) end
  end)
end
-- Six third-layer variants: bolts, grilles, stripes, studs, vents, plates.
local variants = {
  function(w, h) for x = 6, w - 8, 12 do rect(x, 8, 3, 3); rect(x + 1, 9, 1, 1) end end,
  function(w, h) for x = 8, w - 10, 4 do rect(x, 7, 2, 6) end end,
  function(w, h) for x = 4, w - 12, 10 do poly{x, h - 5, x + 5, 5, x + 9, 5, x + 4, h - 5} end end,
  function(w, h) for x = 10, w - 10, 20 do circle(x, 10, 2.5) end end,
  function(w, h) for x = 8, w - 16, 16 do rect(x, 7, 10, 1); rect(x, 9, 10, 1); rect(x, 11, 10, 1) end end,
  function(w, h) rect(6, 6, 8, 8); rect(w - 14, 6, 8, 8); rect(w / 2 - 6, 8, 12, 4) end,
}
for _, s in ipairs(sizes) do
  local S, w = s[1], s[2]
  F("platform" .. S .. "Layer01", w, PH, function() slab(w, PH) end)
  F("platform" .. S .. "Layer02", w, PH, function() panel(w, PH) end)
  if S == "XLong" then
    F("platformXLongLayer03", w, PH, function() variants[1](w, PH); variants[6](w, PH) end)
  else
    for v = 1, 6 do F("platform" .. S .. "Layer03v" .. v, w, PH, function() variants[v](w, PH) end) end
  end
end

-- Pushers: a platform with a thruster and arrows.
for _, s in ipairs({{"Short", 60}, {"Long", 120}}) do
  local S, w = s[1], s[2]
  F("platformPusher" .. S .. "Layer01", w, PH, function() slab(w, PH) end)
  F("platformPusher" .. S .. "Layer02", w, PH, function()
    panel(w, PH)
    art.cut(function() for x = 10, w - 14, 14 do poly{x, 6, x + 6, 10, x, 14} end end)
  end)
  F("platformPusher" .. S .. "Layer03", w, PH, function()
    for x = 10, w - 14, 14 do poly{x, 6, x + 6, 10, x, 14} end
  end)
end

-- Minecart clamps: open and shut.
for f = 1, 2 do
  local gap = f == 1 and 4 or 0
  F("clampLayer01Frame0" .. f, 24, 14, function()
    rect(0, 0, 24, 4); rect(0, 4, 4, 10 - gap); rect(20, 4, 4, 10 - gap)
  end)
  F("clampLayer02Frame0" .. f, 24, 14, function()
    rect(8, 1, 8, 2); rect(1, 6, 2, 4 - gap); rect(21, 6, 2, 4 - gap)
  end)
end

-- Light platforms: slab, a row of lamps, and the lit side of the sided kind.
for _, s in ipairs({{"Short", 60}, {"Long", 120}}) do
  local S, w = s[1], s[2]
  F("platformLight" .. S .. "Layer01", w, PH, function() slab(w, PH) end)
  F("platformLight" .. S .. "Layer02", w, PH, function()
    for x = 6, w - 10, 10 do art.slab(x, 7, 6, 6, 1) end
  end)
  F("platformLight" .. S .. "Layer03", w, PH, function() rect(2, 0, w - 4, 3) end)
end

-- Glass: a pane with reflections; layer 2 marks the solid side.
for _, s in ipairs({{"Short", 60}, {"Long", 120}}) do
  local S, w = s[1], s[2]
  F("platform" .. S .. "GlassLayer01", w, PH, function()
    color(1, 0.45); rect(0, 0, w, PH)
    color(1); art.frameRect(0, 0, w, PH, 1)
    color(1, 0.8)
    for x = 6, w - 12, 18 do poly{x, PH - 3, x + 7, 3, x + 10, 3, x + 3, PH - 3} end
  end)
  F("platform" .. S .. "GlassLayer02", w, PH, function() rect(0, PH - 4, w, 4) end)
end

-- Spinners: slab, hub and spin arrows.
local function spinner(prefix, w)
  F(prefix .. "Layer01", w, PH, function() slab(w, PH) end)
  F(prefix .. "Layer02", w, PH, function() circle(w / 2, 10, 7); art.cut(function() circle(w / 2, 10, 3) end) end)
  F(prefix .. "Layer03", w, PH, function()
    poly{6, 10, 14, 5, 14, 15}; poly{w - 6, 10, w - 14, 5, w - 14, 15}
  end)
end
spinner("platformSpinner", 120)
spinner("platformSpinnerShort", 60)

-- Timed spinner and the on-off block.
F("platformTimedSpinnerLayer01", 120, PH, function() slab(120, PH) end)
F("platformTimedSpinnerLayer02", 120, PH, function() panel(120, PH) end)
F("platformTimedSpinnerLayer03", 120, PH, function() circle(60, 10, 6); art.cut(function() rect(59, 5, 2, 6) end) end)
F("platformOnOffLayer02", 120, PH, function()
  art.slab(0, 0, 120, PH, 2)
  art.cut(function() for x = 6, 110, 8 do rect(x, 4, 4, 12) end end)
end)

-- Rocket (points right; the flame goes on its left) and bumper.
F("platformRocketLayer01", 56, 24, function()
  poly{0, 4, 40, 4, 56, 10, 56, 14, 40, 20, 0, 20}
  poly{0, 0, 10, 0, 18, 4, 0, 4}; poly{0, 24, 10, 24, 18, 20, 0, 20}
end)
F("platformRocketLayer02", 56, 24, function()
  rect(0, 0, 10, 24); circle(38, 12, 4)
end)
F("platformRocketLayer03", 56, 24, function()
  rect(14, 5, 3, 14); rect(20, 5, 3, 14)
end)
F("platformBumperLayer01", 60, 14, function() art.slab(0, 0, 60, 14, 3) end)
F("platformBumperLayer02", 60, 14, function() art.slab(4, 3, 52, 8, 2) end)
F("platformBumperLayer03", 60, 14, function() for x = 8, 50, 8 do rect(x, 6, 4, 2) end end)

-- Blast barrel (a cannon the hero is fired from) and blast gates.
F("blastBarrelLayer01", 40, 48, function() art.slab(4, 0, 32, 48, 3); rect(0, 8, 40, 6); rect(0, 34, 40, 6) end)
F("blastBarrelLayer02", 40, 48, function() art.slab(8, 4, 24, 40, 2) end)
F("blastBarrelLayer03", 40, 48, function() poly{20, 10, 28, 22, 23, 22, 23, 32, 17, 32, 17, 22, 12, 22} end)
for n = 1, 3 do
  F("blastGate0" .. n, 20, 80, function()
    art.slab(0, 0, 20, 80, 2)
    art.cut(function() for y = 6 + (n - 1) * 2, 74, 8 do rect(4, y, 12, 3) end end)
  end)
end

-- Bombs (timer blocks).
objects.declare(objects.timerBlocks)

-- Spikes: layer 1 is the teeth (they creep along the edges through three
-- frames), layer 2 the core block. The solid box is 8 px inside the frame on
-- every side and the teeth reach the frame's edge, so the stored size is
-- the whole frame.
local function teeth(size, n, f)
  local inner = size - 16
  local step = inner / n
  local shift = (f - 1) * step / 3
  for i = 0, n - 1 do
    local a = 8 + i * step + shift
    local b = math.min(a + step, size - 8)
    local m = (a + b) / 2
    if b > a + 1 then
      poly{a, 8, m, 0, b, 8}                  -- top
      poly{a, size - 8, m, size, b, size - 8}  -- bottom
      poly{8, a, 0, m, 8, b}                  -- left
      poly{size - 8, a, size, m, size - 8, b}  -- right
    end
  end
  -- corner teeth point outwards diagonally
  poly{8, 4, 0, 0, 4, 8}; poly{size - 8, 4, size, 0, size - 4, 8}
  poly{8, size - 4, 0, size, 4, size - 8}; poly{size - 8, size - 4, size, size, size - 4, size - 8}
  -- and the edges themselves, so the teeth always meet the frame border
  rect(size / 2 - 1, 0, 2, 1); rect(size / 2 - 1, size - 1, 2, 1)
  rect(0, size / 2 - 1, 1, 2); rect(size - 1, size / 2 - 1, 1, 2)
end
local function core(size)
  art.slab(8, 8, size - 16, size - 16, 2)
  art.cut(function() art.frameRect(10, 10, size - 20, size - 20, 1) end)
end
local kinds = {{40, 4}, {48, 5}, {32, 3}}
for n, k in ipairs(kinds) do
  for f = 1, 3 do
    F(string.format("spikey%02dLayer01Frame%02d", n, f), k[1], k[1], function() teeth(k[1], k[2], f) end)
    F(string.format("spikey%02dLayer02Frame%02d", n, f), k[1], k[1], function() core(k[1]) end)
  end
end
-- Turret, laser emitter and tube share the spike look with their own cores.
for f = 1, 3 do
  local ff = string.format("Frame%02d", f)
  F("turretLayer01" .. ff, 48, 48, function() teeth(48, 5, f) end)
  F("turretLayer02" .. ff, 48, 48, function() core(48); rect(21, 2 + f, 6, 14) end)
  F("laserLayer01" .. ff, 32, 32, function() teeth(32, 3, f) end)
  F("laserLayer02" .. ff, 32, 32, function() core(32); art.cut(function() circle(16, 21, 2 + f * 0.5) end) end)
  F("spikeyTubeLayer01" .. ff, 40, 40, function()
    for y = 0, 36, 4 do local o = (f - 1) % 2; poly{0, y + o, 8, y + 2 + o, 0, y + 4 + o}; poly{40, y + o, 32, y + 2 + o, 40, y + 4 + o} end
  end)
  F("spikeyTubeLayer02" .. ff, 40, 40, function() art.slab(10, 0, 20, 40, 1) end)
end

-- Gravity field: pulsing rings (layer 1) round a core (layer 2).
for f = 1, 3 do
  F("gravoLayer01Frame0" .. f, 150, 150, function()
    for r = 20 + f * 6, 75, 18 do art.ring(75, 75, r, 1) end
  end)
end
F("gravoLayer02Frame01", 150, 150, function() art.ring(75, 75, 75, 2); circle(75, 75, 12) end)

-- Follower: teeth, core and its dark shadow.
F("chaserLayer01Frame01", 48, 48, function() teeth(48, 5, 1) end)
F("chaserLayer02Frame01", 48, 48, function() core(48) end)
F("chaserLayer03Frame01", 48, 48, function() circle(24, 26, 12) end)

-- Spikey spinner: bar, turning teeth, hub and eye plate. The teeth stand on
-- the top face only; the spinner turns them to the bottom face with its
-- height scale, so the look shows which face kills.
F("spikeySpinnerLayer01Frame01", 100, 16, function() art.slab(0, 0, 100, 16, 2) end)
for f = 1, 3 do
  F("spikeySpinnerLayer02Frame0" .. f, 100, 32, function()
    local o = (f - 1) * 2
    for x = o, 96, 6 do poly{x, 8, x + 3, 0, x + 6, 8} end
  end)
end
F("spikeySpinnerLayer03Frame01", 100, 16, function() circle(50, 8, 7) end)
F("spikeySpinnerLayer04Frame01", 100, 16, function() circle(50, 8, 4) end)

-- Timed spike: a block whose teeth come and go (the teeth are spikey03).
F("spikeyOnoffLayer01Frame01", 24, 24, function() art.slab(0, 0, 24, 24, 2) end)
F("spikeyOnoffLayer01Frame02", 24, 24, function() art.slab(0, 0, 24, 24, 2); art.cut(function() rect(4, 4, 16, 16) end) end)
F("spikeyOnoffLayer02Frame01", 24, 24, function() art.slab(4, 4, 16, 16, 1) end)

-- Spike eyes.
F("spikeyEye01", 12, 12, function() circle(6, 6, 6) end)
F("spikeyEye02", 12, 12, function() art.ring(6, 6, 6, 1) end)
F("spikeyEyePupil01", 5, 5, function() circle(2.5, 2.5, 2.5) end)

-- Homing launcher, its missile, the turret's ammunition.
F("missileTurretLayer01Frame01", 40, 40, function() art.slab(4, 12, 32, 28, 3); rect(14, 0, 12, 14) end)
F("missileTurretLayer02Frame01", 40, 40, function() rect(16, 2, 8, 10) end)
F("missileTurretLayer02Frame02", 40, 40, function() rect(16, 6, 8, 6) end)
F("missile", 16, 8, function() poly{0, 1, 11, 1, 16, 4, 11, 7, 0, 7}; rect(0, 0, 3, 8) end)
-- The shot is as wide as its body (radius 5); the slot shows its spin.
F("ammoLayer01", 10, 10, function() circle(5, 5, 5); art.cut(function() rect(4, 1, 2, 8) end) end)

-- The Veskel craft: a jet the hero boards, seen from above with its nose
-- up, like every object that faces its rotation - 90: in flight it turns
-- to 90 and so points the way it flies, to the right. Layers: 1 hull,
-- 2 canopy, 3 wing stripes, 4 vents, 5 engine block, 6 rim and engine
-- glow, 7 canopy frame. Until the hero boards only 6 and 7 show, so the
-- rim draws the parked craft's outline.
local veskelHull = {35, 4, 43, 24, 44, 36, 66, 48, 66, 55, 44, 52, 42, 64, 28, 64, 26, 52, 4, 55, 4, 48, 26, 36, 27, 24}
local function ellipseRing(cx, cy, rx, ry, t)
  newpath()
  evenodd(true)
  ellipse(cx, cy, rx, ry, "path")
  ellipse(cx, cy, rx - t, ry - t, "path")
  fill()
  evenodd(false)
end
local veskel = {
  function(f) poly(veskelHull) end,
  function(f) ellipse(35, 24, 5, 9) end,
  function(f) rect(8, 50, 18, 2); rect(44, 50, 18, 2) end,
  function(f) for i = 0, 2 do rect(33, 36 + i * 5, 4, 2) end end,
  function(f) rect(30, 56, 10, 7) end,
  function(f)
    linejoin("round")
    poly(veskelHull, "path"); stroke(1.5)
    color(1, f == 1 and 1 or 0.6); ellipse(35, 66, 3 + f, 3)
  end,
  function(f) color(1, 0.8); ellipseRing(35, 24, 6.5, 10.5, 1.5) end,
}
for l = 1, 7 do
  for f = 1, 2 do
    F(string.format("veskelLayer%02dFrame%02d", l, f), 70, 70, function() veskel[l](f) end)
  end
end

-- The drifter: a jellyfish-like floater, ten layers from back to front.
local function drifterLayer(l, f)
  local sway = f == 1 and 0 or 2
  if l == 1 then circle(24, 20, 18)
  elseif l == 2 then circle(24, 20, 14)
  elseif l == 3 then art.ring(24, 20, 18, 2)
  elseif l <= 7 then
    local x = 10 + (l - 4) * 9
    rect(x + ((l % 2 == 0) and sway or -sway), 36, 2, 10)
  elseif l == 8 then circle(18, 18, 3); circle(30, 18, 3)
  elseif l == 9 then circle(18 + sway / 2, 18, 1.5); circle(30 + sway / 2, 18, 1.5)
  else color(1, 0.8); ellipse(20, 10, 5, 3) end
end
for l = 1, 10 do
  for f = 1, 2 do
    F(string.format("drifterLayer%02dFrame%02d", l, f), 48, 48, function() drifterLayer(l, f) end)
  end
end

-- Warp.
F("warpInner", 64, 64, function() circle(32, 32, 30) end)
F("warpOutline", 64, 64, function() art.ring(32, 32, 32, 3) end)
F("warpPop", 64, 64, function() for i = 0, 7 do push(); translate(32, 32); rotate(i * 45); rect(-2, -32, 4, 10); pop() end end)

-- Pickup: the handheld and the notes.
F("gameboyLayer01", 20, 26, function() art.slab(0, 0, 20, 26, 2) end)
F("gameboyLayer02", 20, 26, function() rect(3, 3, 14, 10); rect(4, 17, 5, 2); rect(5, 16, 2, 5); circle(15, 18, 2) end)
local noteGrid = [[
....####
...#####
...##..#
...#...#
...#...#
...#...#
...#...#
.###.###
####.###
.##..##.
]]
F("note01", 10, 12, function() grid(1, 1, noteGrid, {["#"] = 1}) end)
F("note02", 10, 12, function() grid(1, 1, noteGrid, {["#"] = 1}); art.cut(function() rect(4, 4, 2, 1) end) end)
F("noteLarge01", 40, 48, function() grid(4, 4, noteGrid, {["#"] = 1}, 4) end)
F("noteLarge02", 40, 48, function() grid(4, 4, noteGrid, {["#"] = 1}, 4); art.cut(function() rect(16, 16, 8, 4) end) end)
F("particleCross01", 5, 5, function() rect(2, 0, 1, 5); rect(0, 2, 5, 1) end)
F("particleCross02", 5, 5, function() rect(0, 0, 1, 1); rect(4, 0, 1, 1); rect(2, 2, 1, 1); rect(0, 4, 1, 1); rect(4, 4, 1, 1) end)
F("particleSquare", 4, 4, function() rect(0, 0, 4, 4) end)

-- Waypoint markers.
F("wayPointMarkerEnd", 16, 16, function() art.ring(8, 8, 8, 2); rect(5, 5, 6, 6) end)
F("wayPointMarkerPower", 16, 16, function() art.ring(8, 8, 8, 2); poly{9, 2, 4, 9, 8, 9, 7, 14, 12, 7, 8, 7} end)

-- Scratch.
F("nanoByteOuter", 40, 40, function() art.spikes(20, 20, 12, 8, 8) end)

-- Contact-sheet previews in a sample level scheme.
local C = {base = "#3B4150", panel = "#7C879E", detail = "#C8D2E4", spike = "#F41D02", core = "#26252D",
           glass = "#9FE8FF", warm = "#FFB347", craft1 = "#F41D02", craft2 = "#FFFFFF", craft3 = "#5DF5FF"}
preview("platformShort", {{"platformShortLayer01", C.base}, {"platformShortLayer02", C.panel}, {"platformShortLayer03v1", C.detail}})
for v = 1, 6 do
  preview("platformLong v" .. v, {{"platformLongLayer01", C.base}, {"platformLongLayer02", C.panel}, {"platformLongLayer03v" .. v, C.detail}})
end
preview("platformXLong", {{"platformXLongLayer01", C.base}, {"platformXLongLayer02", C.panel}, {"platformXLongLayer03", C.detail}})
preview("pusherLong", {{"platformPusherLongLayer01", C.base}, {"platformPusherLongLayer02", C.panel}, {"platformPusherLongLayer03", C.warm}})
preview("lightLong", {{"platformLightLongLayer01", C.base}, {"platformLightLongLayer02", C.warm}, {"platformLightLongLayer03", C.detail}})
preview("glassLong", {{"platformLongGlassLayer01", C.glass}, {"platformLongGlassLayer02", C.detail}})
preview("spinner", {{"platformSpinnerLayer01", C.base}, {"platformSpinnerLayer02", C.panel}, {"platformSpinnerLayer03", C.detail}})
preview("rocket", {{"platformRocketLayer01", C.panel}, {"platformRocketLayer02", C.base}, {"platformRocketLayer03", C.panel}})
preview("bumper", {{"platformBumperLayer01", C.base}, {"platformBumperLayer02", C.panel}, {"platformBumperLayer03", C.detail}})
preview("barrel", {{"blastBarrelLayer01", C.base}, {"blastBarrelLayer02", C.panel}, {"blastBarrelLayer03", C.warm}})
preview("bomb", {{"timerBlock01Layer01Frame01", C.base}, {"timerBlock01Layer02Frame01", C.panel}, {"timerBlock01Layer03Frame02", C.spike}})
for n = 1, 3 do
  preview("spikey0" .. n, {{string.format("spikey%02dLayer01Frame01", n), C.spike}, {string.format("spikey%02dLayer02Frame01", n), C.core},
                           {"spikeyEye01", "#FFFFFF"}, {"spikeyEyePupil01", "#000000"}})
end
preview("turret", {{"turretLayer01Frame01", C.spike}, {"turretLayer02Frame01", C.core}})
preview("laser", {{"laserLayer01Frame01", C.spike}, {"laserLayer02Frame01", C.core}})
preview("chaser", {{"chaserLayer03Frame01", "#000000"}, {"chaserLayer01Frame01", C.spike}, {"chaserLayer02Frame01", C.core}})
preview("spikeySpinner", {{"spikeySpinnerLayer02Frame01", C.spike}, {"spikeySpinnerLayer01Frame01", C.core}, {"spikeySpinnerLayer03Frame01", C.panel}, {"spikeySpinnerLayer04Frame01", C.spike}})
local vk = {C.craft1, C.craft2, "#F41D02", "#1b1a25", "#26252D", C.craft3, "#1F1F1F"}
local vl = {}
for l = 1, 7 do vl[#vl + 1] = {string.format("veskelLayer%02dFrame01", l), vk[l]} end
preview("veskel", vl)
local dl = {}
local dk = {"#3EA3A9", "#7FE0E5", "#FFFFFF", "#3EA3A9", "#3EA3A9", "#3EA3A9", "#3EA3A9", "#FFFFFF", "#000000", "#FFFFFF"}
for l = 1, 10 do dl[#dl + 1] = {string.format("drifterLayer%02dFrame01", l), dk[l]} end
preview("drifter", dl)
preview("warp", {{"warpInner", "#000000"}, {"warpOutline", C.glass}})
preview("pickup", {{"gameboyLayer01", "#D7CFD4"}, {"gameboyLayer02", "#303030"}})
