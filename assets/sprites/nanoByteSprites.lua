-- The virus boss: a spiky shell (layer 2), its cracked highlight (layer 3),
-- the core (layer 1), each at five damage levels; debris, brow and the
-- punch cracks. Pixel art; the layers are tinted separately.
sheet{ name = "nanoByteSprites", style = "pixel" }
local art = require("art")

local function shard(pts) poly(pts) end
frame("nanoByteDebris01", 34, 51, function() shard{6, 0, 34, 14, 26, 51, 0, 38, 10, 22} end)
frame("nanoByteDebris02", 16, 67, function() shard{4, 0, 16, 10, 12, 67, 0, 50} end)
frame("nanoByteDebris03", 53, 43, function() shard{0, 8, 30, 0, 53, 20, 40, 43, 12, 36} end)
frame("nanoByteDebris04", 23, 13, function() shard{0, 3, 14, 0, 23, 8, 8, 13} end)
frame("nanoByteEyeBrow", 24, 16, function() poly{0, 10, 22, 0, 24, 6, 2, 16} end)

-- Damage removes spikes (shell) and adds cracks (highlight, core).
local missing = {{}, {3}, {3, 8}, {3, 8, 11, 5}, {3, 8, 11, 5, 1, 9}}
local function shell(level)
  local c, n = 62, 12
  circle(c, c, 44)
  local gone = {}
  for _, i in ipairs(missing[level]) do gone[i] = true end
  for i = 0, n - 1 do
    if not gone[i] then
      local a = i / n * 2 * math.pi
      local sx, sy = math.sin(a), -math.cos(a)
      local px, py = math.cos(a), math.sin(a)
      -- stalk and knob
      poly{c + sx * 40 + px * 5, c + sy * 40 + py * 5, c + sx * 52 + px * 2.5, c + sy * 52 + py * 2.5,
           c + sx * 52 - px * 2.5, c + sy * 52 - py * 2.5, c + sx * 40 - px * 5, c + sy * 40 - py * 5}
      circle(c + sx * 55, c + sy * 55, 6)
    end
  end
end
local cracks = {
  {},
  {{62, 18, 54, 34, 60, 44}},
  {{62, 18, 54, 34, 60, 44}, {100, 60, 86, 66, 90, 80}},
  {{62, 18, 54, 34, 60, 44}, {100, 60, 86, 66, 90, 80}, {30, 90, 44, 84, 40, 72, 50, 66}},
  {{62, 18, 54, 34, 60, 44}, {100, 60, 86, 66, 90, 80}, {30, 90, 44, 84, 40, 72, 50, 66},
   {22, 44, 36, 50, 34, 60}, {74, 104, 70, 92, 80, 86}},
}
local function crackLines(level, s, ox, oy)
  for _, cr in ipairs(cracks[level]) do
    newpath()
    for i = 1, #cr, 2 do
      local x, y = ox + (cr[i] - 62) * s + 62, oy + (cr[i + 1] - 62) * s + 62
      if i == 1 then moveto(x, y) else lineto(x, y) end
    end
    stroke(2)
  end
end

for level = 1, 5 do
  -- core: a round face plate with the eye socket
  frame("nanoByteLayer01Level0" .. level, 79, 79, function()
    circle(39.5, 39.5, 39)
    art.cut(function()
      art.ring(39.5, 39.5, 31, 2)
      push(); translate(-22.5, -22.5); crackLines(level, 1, 0, 0); pop()
    end)
  end)
  frame("nanoByteLayer02Level0" .. level, 124, 124, function() shell(level) end)
  -- highlight: the same silhouette at level 1, then cut by cracks
  frame("nanoByteLayer03Level0" .. level, 124, 124, function()
    shell(level > 1 and level or 1)
    if level > 1 then art.cut(function() crackLines(level, 1, 0, 0) end) end
  end)
end

-- The cracks shown where the hero punches: more branches each time.
local function crackStar(n, seed)
  local c = 109
  linecap("round")
  for i = 0, n - 1 do
    local a = (i / n + seed * 0.03) * 2 * math.pi
    local len = 60 + 40 * ((i * 37 + seed * 11) % 5) / 4
    local x, y = c, c
    newpath(); moveto(x, y)
    local steps = 4
    for k = 1, steps do
      local r = len * k / steps
      local wob = ((i * 13 + k * 7 + seed) % 5 - 2) * 0.06
      x, y = c + r * math.sin(a + wob), c - r * math.cos(a + wob)
      lineto(x, y)
    end
    stroke(4 - 0.5 * seed)
  end
  circle(c, c, 8 + 2 * seed)
end
frame("punchCrack01", 218, 218, function() crackStar(5, 1) end)
frame("punchCrack02", 218, 218, function() crackStar(8, 2) end)
frame("punchCrack03", 218, 218, function() crackStar(12, 3) end)
