-- Renders the view as a large picture, tile by tile, and converts it to a
-- PNG of a given height. `lximgout` sets the four globals and runs it:
--   convertPath      the image converter; "not set" means ImageMagick's convert
--   luxoFilename     the PNG to make
--   luxoNumTiles     the tiles along each side of the picture
--   luxoImageHeight  the height of the PNG in pixels
-- The converter is started without a shell, as
--   CONVERTER TILED.ppm -resize xHEIGHT PNG
-- so no character of a file name is ever read as shell syntax.
local converter = convertPath
if converter == nil or converter == "not set" then converter = "convert" end
local tiles = math.tointeger(tonumber(luxoNumTiles))
local height = math.tointeger(tonumber(luxoImageHeight))
local target = luxoFilename or "knot.png"
if tiles == nil or tiles < 1 or height == nil or height < 1 then
  error(string.format("lximgout needs a positive number of tiles and height, not `%s' and `%s'",
                      tostring(luxoNumTiles), tostring(luxoImageHeight)), 0)
end

-- The tiled picture goes to the private scratch folder.
local base = captureYW("tempfile")
local tiled = base .. ".ppm"
executeYW('imtile "' .. tiled .. '" ' .. tiles)
local file = io.open(tiled, "rb")
if file == nil then
  error("no tiled picture was rendered (imtile needs the view window)", 0)
end
file:close()

-- A name beginning with '-' would be read as one of the converter's options.
local output = target
if output:sub(1, 1) == "-" then output = "./" .. output end
local status = runYW(converter, tiled, "-resize", "x" .. height, output)
executeYW('tempfile "' .. base .. '"')
if status == nil then return end   -- refused or not started; runYW said why
if status ~= 0 then
  error(string.format("the converter `%s' failed with exit status %d", converter, status), 0)
end
echoYW(string.format("image written to file `%s'", target))
