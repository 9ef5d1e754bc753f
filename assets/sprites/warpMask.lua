-- The warp's mask: light where its two inner rings may show, dark around
-- them, so the rings read as sinking into the hole inside the outline. One
-- frame of the warp's full 64 x 64 box; it is opaque to the edge so the
-- packer keeps the whole box and the image stays centred on the warp.
sheet{ name = "warpMask", style = "vector", padding = 0 }

frame("warpMask", 64, 64, function(w, h)
  color(0, 0, 0, 1)
  rect(0, 0, w, h)
  color(1, 1, 1, 1)
  circle(w / 2, h / 2, 28)
end)
