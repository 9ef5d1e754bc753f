-- Menus, overlays and progress strips: white vector glyphs, linear filtering,
-- tinted by the interface scheme. Icon buttons are 40 x 40 glyphs; the
-- square behind a pressed button is drawn by the button itself.
sheet{ name = "gameUiSprites", style = "vector" }
local art = require("art")
local rig = require("tumbit")
local poses = require("poses")

local function F(name, w, h, fn) frame(name, w, h, fn) end
local B = 40

-- ---- icon buttons --------------------------------------------------------
local icons = {}
icons.buttonClose = function()
  linecap("round"); line(11, 11, 29, 29, 5); line(29, 11, 11, 29, 5)
end
icons.buttonEmpty = function() art.ring(20, 20, 16, 3) end
icons.buttonFacebook = function()  -- friends: two heads and shoulders
  circle(15, 14, 5); rrect(6, 21, 18, 12, 6)
  circle(27, 15, 4); rrect(22, 22, 13, 10, 5)
end
icons.buttonGameCenter = function()  -- a cluster of bubbles
  circle(14, 15, 7); circle(26, 13, 5); circle(25, 26, 6); circle(13, 28, 4)
end
icons.buttonMenu = function()
  for i = 0, 2 do rrect(9, 11 + i * 8, 22, 4, 2) end
end
icons.buttonMusic = function()
  rect(15, 9, 3, 19); rect(27, 7, 3, 19); poly{15, 9, 30, 5, 30, 10, 15, 14}
  ellipse(13, 28, 5, 4); ellipse(25, 26, 5, 4)
end
icons.buttonNext = function() poly{12, 9, 30, 20, 12, 31} end
icons.buttonPellwick = function()  -- the maker's paper bird
  poly{6, 20, 20, 13, 34, 8, 24, 22}; poly{11, 26, 24, 22, 30, 30, 16, 32}
end
icons.buttonPlayServices = function()  -- a game pad
  rrect(5, 13, 30, 15, 7)
  art.cut(function() rect(10, 19, 8, 3); rect(12.5, 16.5, 3, 8); circle(27, 18, 2); circle(30, 23, 2) end)
end
icons.buttonReplay = function() art.restart(20, 20, 15, 4.5) end
icons.buttonSettings = function()
  art.spikes(20, 20, 11, 4, 8)
  art.cut(function() circle(20, 20, 5) end)
end
icons.buttonShare = function()
  circle(12, 20, 4.5); circle(28, 11, 4.5); circle(28, 29, 4.5)
  line(12, 20, 28, 11, 3); line(12, 20, 28, 29, 3)
end
icons.buttonStats = function()
  rect(8, 22, 6, 10); rect(17, 14, 6, 18); rect(26, 8, 6, 24); rect(6, 32, 28, 2)
end
icons.buttonTwitter = function()  -- a little bird
  ellipse(19, 22, 11, 8); circle(28, 14, 5); poly{32, 13, 37, 14, 32, 17}
  poly{9, 21, 4, 12, 14, 17}
end
for name, fn in pairs(icons) do F(name, B, B, function() fn() end) end

F("buttonReplayStats", B, B, function()
  art.restart(20, 20, 15, 3.5); rect(15, 21, 3, 5); rect(19, 17, 3, 9); rect(23, 14, 3, 12)
end)
F("buttonShuffleOn", B, B, function()
  linecap("round")
  line(7, 13, 26, 27, 3.5); line(7, 27, 26, 13, 3.5)
  poly{25, 8, 34, 13, 25, 18}; poly{25, 22, 34, 27, 25, 32}
end)
F("buttonShuffleOff", B, B, function()
  color(1, 0.45)
  linecap("round")
  line(7, 13, 26, 27, 3.5); line(7, 27, 26, 13, 3.5)
  poly{25, 8, 34, 13, 25, 18}; poly{25, 22, 34, 27, 25, 32}
end)
F("BigX", 120, 120, function()
  linecap("round"); line(18, 18, 102, 102, 20); line(102, 18, 18, 102, 20)
end)

-- ---- icons -----------------------------------------------------------------
local function clock(cx, cy, r, t)
  art.ring(cx, cy, r, t); linecap("round")
  line(cx, cy, cx, cy - r * 0.6, t); line(cx, cy, cx + r * 0.45, cy, t)
end
F("iconClock", 24, 24, function() clock(12, 12, 11, 2.5) end)
F("iconDeathCount", 24, 24, function()  -- a knocked-out creature
  circle(12, 13, 10)
  art.cut(function()
    line(6, 8, 10, 12, 1.8); line(10, 8, 6, 12, 1.8); line(14, 8, 18, 12, 1.8); line(18, 8, 14, 12, 1.8)
    rrect(8, 16, 8, 3, 1.5)
  end)
end)
local function handheld(w, h)
  rrect(0, 0, w, h, w * 0.12)
  art.cut(function()
    rect(w * 0.15, h * 0.1, w * 0.7, h * 0.38)
    rect(w * 0.15, h * 0.66, w * 0.24, h * 0.08); rect(w * 0.23, h * 0.6, w * 0.08, h * 0.2)
    circle(w * 0.72, h * 0.68, w * 0.08)
  end)
end
F("iconGameboyLarge", 44, 56, function(w, h) handheld(w, h) end)
F("iconGameboySmall", 16, 20, function(w, h) handheld(w, h) end)
local function trophy(cx, cy, s)
  poly{cx - 9 * s, cy - 10 * s, cx + 9 * s, cy - 10 * s, cx + 6 * s, cy + 2 * s, cx - 6 * s, cy + 2 * s}
  rect(cx - 1.5 * s, cy + 2 * s, 3 * s, 5 * s); rect(cx - 6 * s, cy + 7 * s, 12 * s, 3 * s)
end
F("iconHighScoreFriends", 32, 32, function() trophy(16, 15, 1.2); art.cut(function() circle(16, 8, 3) end) end)
F("iconHighScoreWorld", 32, 32, function()
  art.ring(16, 16, 14, 2.5); ellipse(16, 16, 6, 14, "path"); stroke(2); rect(2, 15, 28, 2)
end)
-- Level complete / parred: a large two-layer badge (ring and mark) and a small one.
local function check(cx, cy, s, t)
  linecap("round"); linejoin("round")
  newpath(); moveto(cx - 7 * s, cy); lineto(cx - 2 * s, cy + 5 * s); lineto(cx + 8 * s, cy - 6 * s); stroke(t)
end
local function bolt(cx, cy, s)
  poly{cx + 2 * s, cy - 10 * s, cx - 6 * s, cy + 2 * s, cx - 1 * s, cy + 2 * s, cx - 2 * s, cy + 10 * s,
       cx + 6 * s, cy - 2 * s, cx + 1 * s, cy - 2 * s}
end
F("iconLevelCompleteLargeLayer01", 64, 64, function() circle(32, 32, 32) end)
F("iconLevelCompleteLargeLayer02", 64, 64, function() check(32, 33, 2.2, 7) end)
F("iconLevelCompleteSmall", 16, 16, function() check(8, 8.5, 0.6, 2.5) end)
F("iconLevelParredLargeLayer01", 64, 64, function() circle(32, 32, 32) end)
F("iconLevelParredLargeLayer02", 64, 64, function() bolt(32, 32, 2.3) end)
F("iconLevelParredSmall", 16, 16, function() bolt(8, 8, 0.7) end)
F("lock", 20, 24, function()
  newpath(); arc(10, 10, 6, 180, 360); stroke(3); rect(1, 10, 18, 14)
  art.cut(function() circle(10, 16, 2); rect(9, 16, 2, 5) end)
end)
F("lockOpen", 20, 24, function()
  newpath(); arc(10, 7, 6, 180, 330); stroke(3); rect(1, 10, 18, 14)
  art.cut(function() circle(10, 16, 2); rect(9, 16, 2, 5) end)
end)
F("overviewCompletePercentage", 16, 16, function() check(8, 8.5, 0.6, 2.5) end)
F("overviewParPercentage", 16, 16, function() bolt(8, 8, 0.7) end)
F("overviewRunPickup", 16, 20, function(w, h) handheld(w, h) end)

-- ---- progress and summary strips ---------------------------------------
local function box(w, h, lastOne)
  rrect(1, 1, w - 2, h - 2, 2, "path"); stroke(2)
  if lastOne then rect(w - 6, 4, 2, h - 8) end
end
F("progressBox", 16, 16, function(w, h) box(w, h) end)
F("progressBoxEnd", 16, 16, function(w, h) box(w, h, true) end)
F("progressBoxBg", 16, 16, function(w, h) rrect(0, 0, w, h, 3) end)
F("progressLevelMarker", 10, 10, function() circle(5, 5, 4) end)
F("progressLevelMarkerPar", 10, 10, function() circle(5, 5, 5); art.cut(function() circle(5, 5, 2) end) end)
F("progressX", 12, 12, function() linecap("round"); line(2, 2, 10, 10, 2.5); line(10, 2, 2, 10, 2.5) end)
F("progressArrows", 16, 12, function() poly{0, 0, 7, 6, 0, 12}; poly{8, 0, 15, 6, 8, 12} end)

F("summaryProgressBox", 24, 24, function(w, h) box(w, h) end)
F("summaryProgressBoxEnd", 24, 24, function(w, h) box(w, h, true) end)
F("summaryProgressBoxBg", 24, 24, function(w, h) rrect(0, 0, w, h, 4) end)
F("summaryProgressLevelMarker", 14, 14, function() circle(7, 7, 6) end)
F("summaryProgressLevelMarkerPar", 14, 14, function() circle(7, 7, 7); art.cut(function() circle(7, 7, 3) end) end)
F("summaryProgressBg", 200, 36, function(w, h) rrect(0, 0, w, h, 8) end)
F("summaryComplete", 60, 60, function() art.ring(30, 30, 30, 4); check(30, 31, 2, 6) end)
F("summaryCompletePar", 60, 60, function() art.ring(30, 30, 30, 4); bolt(30, 30, 2.1) end)

F("endLevelMarkerBg", 120, 40, function(w, h) rrect(0, 0, w, h, 20) end)
F("endLevelComplete", 36, 36, function() check(18, 19, 1.4, 5) end)
F("endLevelCompletePar", 36, 36, function() bolt(18, 18, 1.5) end)

-- ---- wipe creatures: silhouettes of the Tumbit -----------------------
local function silhouette(P)
  for l = 1, 3 do rig.draw(l, P, 80, 80) end
  rig.draw(5, P, 80, 80)
end
local wipeBase = {body = {x = 0, y = -4, rx = 18, ry = 18}, arms = {{-27, 12}, {27, 12}}, legs = {{-7, 28}, {7, 28}},
                  antenna = {3, -9}, mouth = "none", limb = 5}
F("transitionTumbit01", 80, 80, function(w, h) silhouette(wipeBase) end)
F("transitionTumbit02", 80, 80, function(w, h)
  silhouette(rig.with(wipeBase, {arms = {{-26, -22}, {26, -22}}, legs = {{-11, 28}, {11, 28}}, antenna = {-3, -9}}))
end)
F("transitionTumbit", 80, 80, function(w, h) silhouette(rig.with(wipeBase, {tilt = 15})) end)

-- ---- the creature poses of the stage screen and the celebrating figure ----
local function scaled(P, k)
  local o = rig.with(P, {})
  o.body = {x = P.body.x * k, y = P.body.y * k, rx = P.body.rx * k, ry = P.body.ry * k}
  return o
end
poses.each({"stand01", "squat01", "jump01"}, function(name, layer, f, P)
  F(poses.frameName(name, layer, f), poses.box, poses.box, function(w, h) rig.draw(layer, P, w, h) end)
end)
for _, name in ipairs({"stand01", "squat01", "jump01"}) do
  for f = 1, 2 do
    local layers = {}
    for l = 1, 7 do layers[#layers + 1] = {poses.frameName(name, l, f), poses.previewColors[l]} end
    preview(name .. " " .. f, layers)
  end
end
