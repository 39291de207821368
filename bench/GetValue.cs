// Prints the nanoseconds of CPU time that GetValue takes for a path that exists, and for one that does not.
using System;
using System.Diagnostics;
using System.Linq;
using Corvane.CaddisTools.Shared.UnmanagedWrappers;

static class GetValue
{
    const int Orders = 1000;
    const int Rounds = 3000;

    static void Main()
    {
        var book = ManagedMetaObject.Create();
        for (int i = 0; i < Orders; i++)
            foreach (string field in new[] { "Street", "City", "Postcode" })
                book.SetValue("Orders.[" + i + "].Address." + field, "Nottingham");
        Console.WriteLine("{0} {1}", Nanoseconds(book, "City"), Nanoseconds(book, "Town"));
    }

    static long Nanoseconds(ManagedMetaObject book, string field)
    {
        string[] paths = Enumerable.Range(0, Orders).Select(i => "Orders.[" + i + "].Address." + field).ToArray();
        TimeSpan start = Process.GetCurrentProcess().TotalProcessorTime;
        string text;
        for (int round = 0; round < Rounds; round++)
            foreach (string path in paths)
                book.GetValue(path, out text);
        return (Process.GetCurrentProcess().TotalProcessorTime - start).Ticks * 100 / (Rounds * Orders);
    }
}
