-- The Morvik folder's star field: four tiny white stars of 3 by 3, from a
-- faint single point to a full square, so a field of them twinkles unevenly.
sheet{ name = "stars", style = "pixel" }

local shapes = {
  {{1, 1}},                                          -- a point
  {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}},          -- a plus
  {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}},          -- a cross
  {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}},  -- full
}
for f, cells in ipairs(shapes) do
  frame(tostring(f), 3, 3, function(w, h)
    color(1)
    for _, c in ipairs(cells) do rect(c[1], c[2], 1, 1) end
  end)
end
