// Entry module of the sample: `require`s a sibling module through the bootstrap's `require`.
import { Greeter, totalLength } from "./greeting";

const greeter = new Greeter("Quvane");
export const first = greeter.greet();
export const second = greeter.greet();
export const letters = totalLength(["a", "bc", "def"]);
print(first);
// Under the host's script runner: end the run.
if (typeof __quit === "function")
    __quit(first === "Hello, Quvane! (# 1)" && letters === 6 ? 0 : 1);
