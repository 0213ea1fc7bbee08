-- The few components that link streams and choose the default devices.
components = {}
local function module(name, args)
  components[name] = { "libwireplumber-module-" .. name, type = "module", args = args }
end
local function script(name, args)
  components[name] = { name, type = "script/lua", args = args }
end
local policy = { ["move"] = false, ["follow"] = true, ["audio.no-dsp"] = false, ["duck.level"] = 0.3 }
module("metadata")
module("default-nodes", { ["use-persistent-storage"] = false, ["auto-echo-cancel"] = false })
module("si-node")
module("si-audio-adapter")
module("si-standard-link")
module("si-audio-endpoint")
module("mixer-api")
module("default-nodes-api")
script("create-item.lua", policy)
script("policy-node.lua", policy)
