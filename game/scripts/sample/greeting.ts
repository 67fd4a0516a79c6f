// A tiny module of the sample game: formatted greetings.
export class Greeter {
    private count = 0;

    constructor(private readonly name: string) {}

    greet(): string {
        this.count++;
        return __format("Hello, {0}! (#{1,2})", this.name, this.count) as string;
    }
}

export function totalLength(words: string[]): number {
    let total = 0;
    for (const w of words)
        total += w.length;
    return total;
}
