-- The first generation of platform parts, kept beside the game; nothing
-- loads this sheet. Drawn from the parts' names: Inner is the tinted core,
-- Outer the casing, Spikey adds teeth, Glass is see-through.
sheet{ name = "platformSprites", style = "pixel" }
local art = require("art")

local function casing(w, h) art.slab(0, 0, w, h, 1); art.cut(function() rect(2, 2, w - 4, h - 4) end) end
local function core(w, h) art.slab(2, 2, w - 4, h - 4, 1) end
local function teeth(w, h, vertical)
  if vertical then
    for y = 0, h - 4, 4 do poly{0, y, 3, y + 2, 0, y + 4}; poly{w, y, w - 3, y + 2, w, y + 4} end
  else
    for x = 0, w - 4, 4 do poly{x, 0, x + 2, 3, x + 4, 0}; poly{x, h, x + 2, h - 3, x + 4, h} end
  end
end

local parts = {
  {"ammo", 6, 6, function(w, h) circle(3, 3, 3) end},
  {"cameraStart", 16, 16, function(w, h) art.ring(8, 8, 8, 2); rect(7, 3, 2, 10); rect(3, 7, 10, 2) end},
  {"platformBlastBarrelInner", 30, 30, function(w, h) circle(15, 15, 15) end},
  {"platformBlastBarrelOuter", 36, 36, function(w, h) art.ring(18, 18, 18, 3); rect(14, 0, 8, 6) end},
  {"platformEngineBase", 21, 9, function(w, h) art.slab(0, 0, w, h, 1); art.cut(function() rect(3, 3, 15, 3) end) end},
  {"platformEnginePiston", 9, 13, function(w, h) rect(3, 0, 3, 13); rect(0, 9, 9, 4) end},
  {"platformEye", 9, 9, function(w, h) circle(4.5, 4.5, 4.5); art.cut(function() rect(3, 3, 3, 3) end) end},
  {"platformEyes", 21, 9, function(w, h) circle(5, 4.5, 4.5); circle(16, 4.5, 4.5) end},
  {"platformNobbleLarge", 9, 9, function(w, h) circle(4.5, 4.5, 4.5) end},
  {"platformNobbleSmall", 5, 5, function(w, h) circle(2.5, 2.5, 2.5) end},
  {"platformPingPongInner", 21, 21, function(w, h) circle(10.5, 10.5, 8) end},
  {"platformPingPongOuter", 21, 21, function(w, h) art.ring(10.5, 10.5, 10.5, 2) end},
  {"platformRopeAnchorInner", 9, 9, function(w, h) circle(4.5, 4.5, 3) end},
  {"platformRopeAnchorOuter", 13, 13, function(w, h) art.ring(6.5, 6.5, 6.5, 2) end},
  {"switchOff", 13, 13, function(w, h) art.slab(0, 0, 13, 13, 1); art.cut(function() rect(3, 7, 7, 3) end) end},
  {"switchOn", 13, 13, function(w, h) art.slab(0, 0, 13, 13, 1); art.cut(function() rect(3, 3, 7, 3) end) end},
  {"turret", 20, 23, function(w, h) art.slab(0, 9, 20, 14, 2); rect(7, 0, 6, 10) end},
  {"warpInner", 60, 60, function(w, h) circle(30, 30, 30) end},
  {"warpOuter", 98, 98, function(w, h) art.ring(49, 49, 49, 6) end},
  {"warpSolid", 94, 94, function(w, h) circle(47, 47, 47) end},
  {"warpStroke", 98, 98, function(w, h) art.ring(49, 49, 49, 2) end},
}
-- The warp's backdrop: the same pixels under both spellings.
local function warpBack(w, h)
  radial(115, 115, 0, 115, {{0, 1, 0.9}, {0.6, 1, 0.35}, {1, 1, 0}})
  circle(115, 115, 115)
end
parts[#parts + 1] = {"warpBG", 230, 230, warpBack}
parts[#parts + 1] = {"warpBg", 230, 230, warpBack}

-- Platform bodies by size (long 53, short 21) and thickness.
local H = {Thin = 9, Fat = 21}
for _, len in ipairs({{"Long", 53}, {"Short", 21}}) do
  local L, w = len[1], len[2]
  parts[#parts + 1] = {"platformFat" .. L .. "Inner", w, 21, function(w, h) core(w, h) end}
  parts[#parts + 1] = {"platformThin" .. L .. "Inner", w, 9, function(w, h) core(w, h) end}
  parts[#parts + 1] = {"platformGlassFat" .. L, w, 21, function(w, h) color(1, 0.5); rect(0, 0, w, h); color(1); art.frameRect(0, 0, w, h, 1) end}
  parts[#parts + 1] = {"platformGlassThin" .. L, w, 9, function(w, h) color(1, 0.5); rect(0, 0, w, h); color(1); art.frameRect(0, 0, w, h, 1) end}
  parts[#parts + 1] = {"platformGlassReflection" .. L, w, 9, function(w, h) for x = 2, w - 6, 9 do poly{x, h, x + 4, 0, x + 6, 0, x + 2, h} end end}
  parts[#parts + 1] = {"platformHeavyFat" .. L, w, 21, function(w, h) casing(w, h); rect(4, 4, 3, 3); rect(w - 7, 4, 3, 3) end}
  parts[#parts + 1] = {"platformHeavyThin" .. L, w, 13, function(w, h) casing(w, h) end}
  parts[#parts + 1] = {"platformLightFat" .. L, w, 21, function(w, h) casing(w, h); for x = 4, w - 6, 6 do rect(x, 9, 2, 3) end end}
  parts[#parts + 1] = {"platformLightThin" .. L, w, 9, function(w, h) casing(w, h); for x = 4, w - 6, 6 do rect(x, 4, 2, 1) end end}
end
parts[#parts + 1] = {"platformHeavyFatLongInner", 53, 21, function(w, h) core(w, h) end}
parts[#parts + 1] = {"platformHeavyThinLongInner", 53, 13, function(w, h) core(w, h) end}
parts[#parts + 1] = {"platformOnOffLongThinInner", 53, 9, function(w, h) core(w, h) end}
parts[#parts + 1] = {"platformOnOffLongThinOuter", 53, 13, function(w, h) casing(w, h) end}
parts[#parts + 1] = {"platformForceFieldEngineOuter", 21, 21, function(w, h) casing(w, h); circle(10.5, 10.5, 4) end}
parts[#parts + 1] = {"platformForceFieldOuter", 53, 21, function(w, h) for y = 2, 18, 4 do rect(0, y, w, 1) end end}
parts[#parts + 1] = {"platformLaserEmitterEngineOuter", 21, 21, function(w, h) casing(w, h); rect(8, 0, 5, 4) end}
parts[#parts + 1] = {"platformLaserEmitterOuter", 21, 21, function(w, h) art.ring(10.5, 10.5, 10.5, 3) end}

-- Spikey platforms: long 65, medium 43, short 21.
for _, len in ipairs({{"Long", 65}, {"Medium", 43}, {"Short", 21}}) do
  local L, w = len[1], len[2]
  parts[#parts + 1] = {"platformSpikey" .. L .. "EngineOuter", w, 21, function(w, h) casing(w, h); rect(w / 2 - 3, 8, 6, 5) end}
  parts[#parts + 1] = {"platformSpikey" .. L .. "Inner", w, 21, function(w, h) rect(2, 5, w - 4, h - 10) end}
  parts[#parts + 1] = {"platformSpikey" .. L .. "Outer", w, 21, function(w, h) teeth(w, h) end}
  parts[#parts + 1] = {"platformSpikeyOnOff" .. L .. "Inner", w, 21, function(w, h) rect(2, 5, w - 4, h - 10); art.cut(function() rect(4, 9, w - 8, 3) end) end}
  parts[#parts + 1] = {"platformSpikeyOnOff" .. L .. "OuterHorizontal", w, 21, function(w, h) teeth(w, h) end}
  parts[#parts + 1] = {"platformSpikeyOnOff" .. L .. "OuterVertical", 21, w, function(w, h) teeth(w, h, true) end}
end
-- An earlier cut of the short spikey core, one pixel narrower teeth gap.
parts[#parts + 1] = {"platformSpikeyShortInner-44", 21, 21, function(w, h) rect(3, 5, w - 6, h - 10) end}

for _, p in ipairs(parts) do frame(p[1], p[2], p[3], p[4]) end
