-- The virus boss: its core (layer 1), studded shell (layer 2) and outer
-- frame (layer 3), each at five damage levels; debris, brow and the punch
-- cracks. Pixel art; the layers are tinted separately.
sheet{ name = "nanoByteSprites", style = "pixel" }
local art = require("art")

local function shard(pts) poly(pts) end
frame("nanoByteDebris01", 34, 51, function() shard{6, 0, 34, 14, 26, 51, 0, 38, 10, 22} end)
frame("nanoByteDebris02", 16, 67, function() shard{4, 0, 16, 10, 12, 67, 0, 50} end)
frame("nanoByteDebris03", 53, 43, function() shard{0, 8, 30, 0, 53, 20, 40, 43, 12, 36} end)
frame("nanoByteDebris04", 23, 13, function() shard{0, 3, 14, 0, 23, 8, 8, 13} end)
frame("nanoByteEyeBrow", 24, 16, function() poly{0, 10, 22, 0, 24, 6, 2, 16} end)

-- The body is three square layers that the game turns 45 degrees, so they
-- read as diamonds spinning about the eye: a dim solid core (layer 1, drawn
-- at a quarter alpha), a thick shell with studs (layer 2) and a thin outer
-- frame with corner brackets (layer 3, shown at 1.25 scale). The shell and
-- the frame are hollow, so the eye and its brow sit on the dim core and not
-- on a bright fill of their own colour. Damage knocks studs off the shell,
-- cuts cracks through the core and breaks the frame.

-- Studs of the shell: 3 per side (corners shared), numbered clockwise from
-- the top-left corner; each level loses a few more.
local missing = {{}, {2}, {2, 7}, {2, 7, 10, 4}, {2, 7, 10, 4, 0, 9}}
local function shell(level)
  local s, inset, t = 124, 16, 9
  art.frameRect(inset, inset, s - 2 * inset, s - 2 * inset, t)
  local gone = {}
  for _, i in ipairs(missing[level]) do gone[i] = true end
  -- 12 studs: corners and two along each side.
  local a, b = inset + t / 2, s - inset - t / 2
  local spots = {
    {a, a}, {s / 2 - 18, a}, {s / 2 + 18, a}, {b, a}, {b, s / 2 - 18}, {b, s / 2 + 18},
    {b, b}, {s / 2 + 18, b}, {s / 2 - 18, b}, {a, b}, {a, s / 2 + 18}, {a, s / 2 - 18},
  }
  for i, p in ipairs(spots) do
    if not gone[i - 1] then
      local x, y = p[1], p[2]
      -- a stalk out from the shell and a knob at its end
      local dx = (x < s / 2 - 1) and -1 or ((x > s / 2 + 1) and 1 or 0)
      local dy = (y < s / 2 - 1) and -1 or ((y > s / 2 + 1) and 1 or 0)
      if i % 3 ~= 1 then
        -- side studs point straight out
        if math.abs(x - s / 2) > math.abs(y - s / 2) then dy = 0 else dx = 0 end
      end
      local ox, oy = x + dx * 10, y + dy * 10
      rect(math.min(x, ox) - 1.5, math.min(y, oy) - 1.5, math.abs(ox - x) + 3, math.abs(oy - y) + 3)
      rect(ox - 4, oy - 4, 8, 8)
    end
  end
end
local cracks = {
  {},
  {{62, 16, 56, 30, 62, 40}},
  {{62, 16, 56, 30, 62, 40}, {108, 62, 94, 56, 88, 66}},
  {{62, 16, 56, 30, 62, 40}, {108, 62, 94, 56, 88, 66}, {16, 80, 30, 76, 34, 88}},
  {{62, 16, 56, 30, 62, 40}, {108, 62, 94, 56, 88, 66}, {16, 80, 30, 76, 34, 88},
   {30, 16, 38, 30, 32, 36}, {90, 108, 86, 94, 96, 90}},
}
local function crackLines(level, s, ox, oy, width)
  for _, cr in ipairs(cracks[level]) do
    newpath()
    for i = 1, #cr, 2 do
      local x, y = ox + (cr[i] - 62) * s + 62, oy + (cr[i + 1] - 62) * s + 62
      if i == 1 then moveto(x, y) else lineto(x, y) end
    end
    stroke(width or 2)
  end
end

-- Breaks in the outer frame, one more per level: top, right, bottom, left.
local gaps = {{38, 2, 7, 6}, {116, 78, 6, 7}, {72, 116, 7, 6}, {2, 44, 6, 7}}

for level = 1, 5 do
  -- core: a solid plate with an inner groove, cracked with the damage
  frame("nanoByteLayer01Level0" .. level, 79, 79, function()
    art.slab(0, 0, 79, 79, 3)
    art.cut(function()
      art.frameRect(10, 10, 59, 59, 2)
      push(); translate(-22.5, -22.5); crackLines(level, 1, 0, 0, 2); pop()
    end)
  end)
  frame("nanoByteLayer02Level0" .. level, 124, 124, function() shell(level) end)
  -- outer frame: thin, with heavier corner brackets; cracks break it
  frame("nanoByteLayer03Level0" .. level, 124, 124, function()
    art.frameRect(4, 4, 116, 116, 2)
    for _, c in ipairs({{4, 4, 1, 1}, {120, 4, -1, 1}, {4, 120, 1, -1}, {120, 120, -1, -1}}) do
      local x, y, sx, sy = c[1], c[2], c[3], c[4]
      rect(math.min(x, x + sx * 22), math.min(y, y + sy * 5), 22, 5)
      rect(math.min(x, x + sx * 5), math.min(y, y + sy * 22), 5, 22)
    end
    -- each hit breaks the frame in one more place
    art.cut(function()
      for i = 1, level - 1 do
        local g = gaps[i]
        rect(g[1], g[2], g[3], g[4])
      end
    end)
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
