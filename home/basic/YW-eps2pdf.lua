-- Writes the knot as a PDF page: the EPS writer's page (psout) goes to the
-- private scratch folder and an EPS-to-PDF converter makes the PDF of it.
-- `pdfout` sets the two globals and runs it:
--   eps2pdfConverter  the converter; "not set" means Ghostscript's ps2pdf,
--                     which is given -dEPSCrop so the page fits the drawing
--   eps2pdfFilename   the PDF to make
-- The converter is started without a shell, as CONVERTER EPS OUTPUT. It
-- writes beside the PDF first, and only a finished conversion takes the
-- PDF's name, so a failed one leaves no partial file.
local target = eps2pdfFilename
if target == nil or target == "" then error("no PDF file name was given", 0) end
local program, options = eps2pdfConverter, {}
if program == nil or program == "not set" then program, options = "ps2pdf", {"-dEPSCrop"} end

local base = captureYW("tempfile")
local eps = base .. ".eps"
executeYW('psout "' .. eps .. '"')
local page = io.open(eps, "rb")
if page == nil then error("no EPS page was written, so no PDF either", 0) end
page:close()

-- A name beginning with '-' would be read as one of the converter's options.
local part = target .. ".part"
if part:sub(1, 1) == "-" then part = "./" .. part end
local arguments = {}
for _, option in ipairs(options) do arguments[#arguments + 1] = option end
arguments[#arguments + 1] = eps
arguments[#arguments + 1] = part
local status = runYW(program, table.unpack(arguments))
executeYW('tempfile "' .. base .. '"')
if status ~= 0 then
  os.remove(part)
  if status == nil then return end   -- refused or not started; runYW said why
  error(string.format("the converter `%s' failed with exit status %d", program, status), 0)
end
local moved, problem = os.rename(part, target)
if not moved then
  os.remove(part)
  error(problem, 0)
end
