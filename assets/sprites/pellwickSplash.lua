-- The maker's splash: a paper bird folds itself out of a square over eight
-- frames; the splash shows frame 8 first, then plays 1 to 8.
sheet{ name = "pellwickSplash", style = "vector" }

local function lerp(a, b, t) return a + (b - a) * t end
local function ease(t) return t * t * (3 - 2 * t) end

-- Key shapes, each a list of polygons (x, y in a 150 x 200 box).
local square = {
  {45, 40, 105, 40, 105, 100, 45, 100},
  {45, 100, 105, 100, 105, 100, 45, 100},
  {45, 40, 45, 40, 45, 100, 45, 100},
}
local bird = {
  {20, 88, 75, 58, 130, 40, 92, 96},      -- wing
  {40, 110, 92, 96, 118, 124, 60, 132},   -- body
  {92, 96, 130, 40, 126, 74, 118, 124},   -- tail wing
}
for f = 1, 8 do
  frame(tostring(f), 150, 200, function(w, h)
    local t = ease((f - 1) / 7)
    for i, p in ipairs(square) do
      local q = bird[i]
      local pts = {}
      for k = 1, #p do pts[k] = lerp(p[k], q[k], t) end
      color(1, 0.55 + 0.15 * i)
      poly(pts)
    end
    -- head and beak appear in the last frames
    if f >= 6 then
      local a = (f - 5) / 3
      color(1, a)
      circle(42, 100, 9)
      poly{34, 98, 16, 104, 34, 106}
    end
    if f == 8 then
      color(1)
      text(75, 172, 20, "PELLWICK", "center", true)
      color(1, 0.6)
      text(75, 190, 9, "GAMES", "center", true)
    end
  end)
end
