// Global functions the host gives every script context.

/** Passes the message to the host's error reporter. */
declare function __bugReport(message: string): void;
/** True when the value is a script object bound to a host object. */
declare function __is_cs_object(value: unknown): boolean;
/** Composite formatting: "{0}", "{1,5}", "{2:F2}", "{{" and "}}" for braces. */
declare function __format(format?: string, ...values: unknown[]): string | undefined;
/** The whole text of a file (path taken as given), or undefined when it does not exist. */
declare function __read_alltext(path: string): string | undefined;
/** The prefix of every script path ("tsbytes/"). */
declare function __workSpace(): string;
/** A string holding exactly the bytes of a host byte array. */
declare function __bytes2lstr(bytes: unknown): string | undefined;
/** Sets the global `name` to `value` (by identity). */
declare function __reg_global(name: string, value: unknown): void;
/** The value a compiled data dump produces. */
declare function __parse_bjson(data: unknown): unknown;
/** The module search hook behind `require`. */
declare function __msearch(id: string, require: unknown, exports: unknown, module: unknown): string | undefined;
/** Compiles a source module under its own file name ("<id>.bytes"), for `require`. */
declare function __compile_module(id: string, source: string): Function;
/** Log lines at the engine log's levels; values are shown readably (vectors as their numbers). */
declare const console: {
    log(...values: unknown[]): void;
    info(...values: unknown[]): void;
    warn(...values: unknown[]): void;
    error(...values: unknown[]): void;
};
/** The library's own built-ins. */
declare function print(...values: unknown[]): void;
declare const rix: { gc(): void; readonly version: string };

/** Script runner only (absent in the game): ends the run with this exit status. */
declare var __quit: ((code?: number) => void) | undefined;

declare function require(id: string): any;
declare var module: { id: string; exports: any; loaded: boolean };
declare var exports: any;
