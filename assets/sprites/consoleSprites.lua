-- Old game machines for the intro's living room: grey pixel art, shaded in
-- three greys so one tint colours the whole machine.
sheet{ name = "consoleSprites", style = "pixel" }
local art = require("art")

local L, M, D = 1, 0.72, 0.42  -- light, mid, dark greys

local function dpad(x, y, s)
  color(D); rect(x + s, y, s, 3 * s); rect(x, y + s, 3 * s, s)
end
local function buttons(x, y, r, n, gap)
  color(D)
  for i = 0, n - 1 do circle(x + i * gap, y - i * gap * 0.5, r) end
end
local function slots(x, y, w, n)
  color(D)
  for i = 0, n - 1 do rect(x, y + i * 3, w, 1) end
end

frame("cable", 82, 5, function(w, h)
  color(M); rect(6, 2, 70, 1)
  color(L); rect(0, 0, 7, 5); rect(75, 0, 7, 5)
  color(D); rect(2, 2, 3, 1); rect(77, 2, 3, 1)
end)

-- Handheld, portrait.
frame("gameboy", 88, 112, function(w, h)
  color(L); art.slab(0, 0, 88, 112, 3)
  color(M); rect(0, 104, 88, 8); art.slab(8, 8, 72, 52, 2)
  color(D); rect(16, 14, 56, 40)
  color(M); rect(18, 16, 52, 36)
  dpad(12, 70, 6)
  buttons(62, 80, 5, 2, 13)
  color(D); rect(32, 96, 8, 2); rect(46, 96, 8, 2)
  slots(64, 98, 14, 3)
end)

-- Handheld, landscape with a wide screen.
local function wideHandheld(w, h, round)
  color(L); art.slab(0, 0, w, h, round)
  color(D); art.slab(30, 8, 52, 44, 2)
  color(M); rect(34, 12, 44, 36)
  dpad(8, 24, 5)
  buttons(92, 34, 4, 2, 10)
  color(D); rect(44, 58, 8, 2); rect(58, 58, 8, 2)
  color(M); rect(0, h - 6, w, 6)
end
frame("gba", 112, 72, function(w, h) wideHandheld(w, h, 6) end)
frame("gg", 112, 72, function(w, h) wideHandheld(w, h, 3); color(D); rect(8, 8, 14, 2) end)

-- Home consoles: a box with a lid, a slot and a couple of switches.
frame("masterSystem", 112, 80, function(w, h)
  color(D); art.slab(0, 10, 112, 70, 2)
  color(M); poly{8, 10, 104, 10, 96, 0, 16, 0}
  color(L); rect(6, 16, 100, 4)
  color(M); rect(10, 28, 60, 10)
  color(D); rect(14, 31, 52, 4)
  color(L); rect(80, 30, 8, 6); rect(92, 30, 8, 6)
  slots(10, 52, 92, 6)
end)
frame("megadrive", 112, 96, function(w, h)
  color(D); art.slab(0, 20, 112, 76, 3)
  color(M); circle(56, 40, 26)
  color(D); circle(56, 40, 18)
  color(L); rect(30, 36, 52, 8)
  color(D); rect(34, 39, 44, 2)
  color(M); rect(10, 78, 24, 6); rect(78, 78, 24, 6)
  color(L); rect(8, 24, 12, 4)
end)
frame("nes", 112, 96, function(w, h)
  color(L); art.slab(0, 0, 112, 96, 2)
  color(M); rect(0, 56, 112, 40)
  color(D); rect(12, 10, 88, 34)
  color(M); rect(16, 14, 80, 26)
  color(D); rect(12, 68, 22, 8); rect(40, 68, 22, 8)
  color(L); rect(14, 70, 8, 4); rect(42, 70, 8, 4)
  color(D); rect(76, 64, 26, 3); rect(76, 70, 26, 3); rect(76, 76, 26, 3)
end)
-- The front of the grey box seen from the sofa, with its two ports and a cable.
frame("nesFront", 126, 46, function(w, h)
  color(L); art.slab(0, 0, 126, 46, 2)
  color(M); rect(0, 22, 126, 24)
  color(D); rect(8, 28, 24, 8); rect(38, 28, 24, 8)
  color(L); rect(10, 30, 8, 4); rect(40, 30, 8, 4)
  color(D); rect(80, 26, 36, 2); rect(80, 31, 36, 2); rect(80, 36, 36, 2)
  color(M); rect(6, 6, 114, 10)
  color(D); rect(10, 9, 106, 4)
end)
frame("snes", 104, 112, function(w, h)
  color(L); art.slab(0, 16, 104, 96, 8)
  color(M); art.slab(14, 0, 76, 40, 4)
  color(D); rect(22, 6, 60, 10)
  color(M); rect(10, 64, 84, 6)
  color(D); rect(14, 80, 14, 8); rect(76, 80, 14, 8)
  color(M); circle(40, 94, 6); circle(64, 94, 6)
end)
