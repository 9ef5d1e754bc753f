-- The older creature parts (body discs, flip and spin strips, limb, shadow)
-- and the small particles the boss and its captives throw. Pixel art.
sheet{ name = "characterSprites", style = "pixel" }
local art = require("art")

local function disc(cx, cy, rx, ry) ellipse(cx, cy, rx, ry) end

frame("tumbit01BodyInner", 8, 8, function() disc(4, 4, 4, 4) end)
frame("tumbit01BodyOuter", 12, 12, function() disc(6, 6, 6, 6) end)
frame("tumbit01BodySquatInner", 13, 6, function() disc(6.5, 3, 6.5, 3) end)
frame("tumbit01BodySquatOuter", 17, 10, function() disc(8.5, 5, 8.5, 5) end)
frame("tumbit01BodyStretchOuter", 8, 12, function() disc(4, 6, 4, 6) end)
frame("tumbit01EyeBrow", 3, 2, function() rect(0, 1, 1, 1); rect(1, 0, 2, 1) end)
frame("tumbit01Eyes", 7, 3, function() rect(0, 0, 2, 3); rect(5, 0, 2, 3) end)

-- Flip: the body loops over the top of a 20 x 34 strip (a back flip), the
-- inner disc keeping its 8 x 8 pixels. Frame 5 is the low point.
local flipY = {24, 16, 7, 2, 13, 22, 24, 24}
local flipX = {6, 6, 6, 6, 6, 6, 6, 6}
for n = 1, 8 do
  local y = flipY[n]
  frame("tumbit01Flip0" .. n .. "BodyInner", 20, 34, function()
    disc(flipX[n] + 4, y + 4, 4, 4)
  end)
  frame("tumbit01Flip0" .. n .. "BodyOuter", 20, 34, function()
    disc(flipX[n] + 4, y + 4, 6, 6)
  end)
end

-- Spin: the disc spins on the spot, seen edge-on every fourth frame.
local spinW = {6, 5, 3, 1.5, 6, 5, 3, 1.5}
for n = 1, 8 do
  frame("tumbit01Spin0" .. n .. "BodyInner", 20, 23, function()
    disc(10, 6, math.max(1, spinW[n] * 4 / 6), 4)
  end)
  frame("tumbit01Spin0" .. n .. "BodyOuter", 20, 23, function()
    disc(10, 6, math.max(1.5, spinW[n]), 6)
  end)
end

frame("tumbit01Limb", 2, 10, function() rect(0, 0, 2, 10) end)
frame("tumbitShadow", 14, 3, function()
  color(1, 0.6); rect(2, 0, 10, 3); rect(0, 1, 14, 1)
  color(1); rect(3, 1, 8, 1)
end)

frame("particleCircle", 4, 4, function() grid(0, 0, ".##.\n#..#\n#..#\n.##.", {["#"] = 1}) end)
frame("particleCircleSolid", 4, 4, function() grid(0, 0, ".##.\n####\n####\n.##.", {["#"] = 1}) end)
frame("particlePop1", 3, 3, function() grid(0, 0, ".#.\n###\n.#.", {["#"] = 1}) end)
frame("particlePop2", 4, 4, function() grid(0, 0, "#..#\n.##.\n.##.\n#..#", {["#"] = 1}) end)
frame("particlePop3", 4, 4, function() grid(0, 0, "#..#\n....\n....\n#..#", {["#"] = 1}) end)
frame("particleSquare", 4, 4, function() rect(0, 0, 4, 4) end)
