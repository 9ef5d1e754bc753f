-- Parts of an early stick-figure astronaut; kept for reference, nothing loads it.
sheet{ name = "characterSprites_default", style = "pixel" }
local W = {["#"] = 1, ["+"] = 0.6}
frame("characterSpritesArmsFly", 7, 5, function() grid(0, 0, "#.....#\n##...##\n.#####.\n..###..\n...#...", W) end)
frame("characterSpritesArmsGrab", 7, 9, function() grid(0, 0, "#.....#\n#.....#\n#.....#\n##...##\n.#...#.\n.##.##.\n..###..\n..###..\n...#...", W) end)
frame("characterSpritesHelmet", 7, 7, function() grid(0, 0, "..###..\n.#####.\n##+++##\n##+++##\n##+++##\n.#####.\n..###..", W) end)
frame("characterSpritesHelmetVisor", 3, 3, function() grid(0, 0, "##+\n#++\n+++", W) end)
frame("characterSpritesLegShin", 1, 4, function() rect(0, 0, 1, 4) end)
frame("characterSpritesLegthigh", 1, 4, function() color(1, 0.8); rect(0, 0, 1, 4) end)
frame("characterSpritesReference01", 7, 17, function()
  grid(0, 0, [[
..###..
.#####.
##+++##
##+++##
.#####.
..###..
#.###.#
#######
..###..
..###..
..###..
..#.#..
..#.#..
..#.#..
..#.#..
.##.##.
.##.##.
]], W)
end)
frame("characterSpritesTorso", 5, 6, function() grid(0, 0, ".###.\n#####\n#####\n#####\n.###.\n.###.", W) end)
