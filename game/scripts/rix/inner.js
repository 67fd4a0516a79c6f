// The bootstrap chunk "rix/inner": defines the scripts' `require` (CommonJS modules) on top of
// the host's module search hook "__msearch".
//
// A module id is "/"-separated without extension ("ui/main"). Ids beginning with "./" or "../"
// are resolved against the id of the requiring module; others (a leading "/" included) are taken
// from the script root, and no id reaches above it. Each module runs once; later requires get
// the cached `module.exports`. The hook returns a source
// module's text, which runs here as a function of (require, exports, module); a compiled module
// is run by the hook itself with the globals `require`, `exports` and `module` set to the new
// module's values, and the hook returns nothing.
(function (global) {
    var cache = {};

    function normalize(baseDir, id) {
        var parts = (id.charAt(0) === "." ? (baseDir ? baseDir + "/" : "") + id : id).split("/");
        var out = [];
        for (var i = 0; i < parts.length; i++) {
            var p = parts[i];
            if (p === "" || p === ".")
                continue;
            if (p === "..") {
                if (out.length === 0)
                    throw new Error("module id escapes the script root: " + id);
                out.pop();
                continue;
            }
            out.push(p);
        }
        var joined = out.join("/");
        if (joined.length > 3 && joined.slice(-3) === ".js")
            joined = joined.slice(0, -3);
        return joined;
    }

    function dirOf(id) {
        var slash = id.lastIndexOf("/");
        return slash < 0 ? "" : id.slice(0, slash);
    }

    function makeRequire(baseDir) {
        function require(id) {
            if (typeof id !== "string" || id === "")
                throw new TypeError("require: module id must be a non-empty string");
            var resolved = normalize(baseDir, id);
            var cached = cache[resolved];
            if (cached)
                return cached.exports;
            var module = { id: resolved, exports: {}, loaded: false };
            cache[resolved] = module;
            var childRequire = makeRequire(dirOf(resolved));
            try {
                var src = __msearch(resolved, childRequire, module.exports, module);
                if (typeof src === "string") {
                    // The host compiles the module under its own file name (traces name it);
                    // without that built-in, the language's Function constructor does.
                    var fn = typeof __compile_module === "function"
                        ? __compile_module(resolved, src)
                        : new Function("require", "exports", "module", "__filename", "__dirname", src);
                    fn.call(module.exports, childRequire, module.exports, module, resolved, dirOf(resolved));
                }
            } catch (e) {
                delete cache[resolved];
                throw e;
            }
            module.loaded = true;
            return module.exports;
        }
        require.cache = cache;
        require.resolve = function (id) { return normalize(baseDir, id); };
        return require;
    }

    global.require = makeRequire("");
    global.exports = {};
    global.module = { id: "", exports: global.exports, loaded: true };
})(Function("return this")()); // the global object, also from strict or compiled code
