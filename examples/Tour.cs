// Trees, streams, settings, phrases and documents. Run it with `make example`, which gives it a temporary folder to
// work in and an empty registry there.
using System;
using System.Diagnostics;
using System.IO;
using System.Linq;
using System.Reflection;
using Corvane.CaddisTools.Shared.UnmanagedWrappers;

static class Tour
{
    static void Main(string[] args)
    {
        // Started with a path, the program is the other process of a call, and writes the order there.
        if (args.Length == 1)
        {
            ManagedCallHelper.WriteFile(args[0], Order());
            return;
        }

        ManagedMetaObject order = Order();
        Print("A tree", order);

        // It travels as a string, and nothing is lost.
        string stream = order.ToFastMetaStream();
        double price;
        ManagedMetaObject.Create(stream).GetValue("Lines.[0].Price", out price);
        Console.WriteLine("Through a stream of {0} characters, the first price is still {1}", stream.Length, price);

        // Settings live in the registry file, and a process reads them when it first needs them.
        File.WriteAllText("english.phrases", "Written,The other process wrote {0}, {1}: {2}...\n");
        ManagedConfiguration.SetValue("PhraseBookPath", "*.phrases");

        // A document for another process is XML, compressed if the settings say so, then encrypted if they say so;
        // it carries every value as text. Each form here comes from a process of its own, and any form reads back.
        string[] forms = { "plain", "compressed", "encrypted" };
        for (int sequence = 0; sequence < forms.Length; ++sequence)
        {
            ManagedConfiguration.SetValue(@"ExternalCalls\CompressData", forms[sequence] == "compressed");
            ManagedConfiguration.SetValue(@"ExternalCalls\EncryptData", forms[sequence] == "encrypted");
            string path = "requests/E1234/Order_" + sequence + ".in.xml";
            var writer = new ProcessStartInfo(Assembly.GetEntryAssembly().Location, path) { UseShellExecute = false };
            using (Process other = Process.Start(writer))
                other.WaitForExit();

            var start = File.ReadAllBytes(path).Take(24).Select(b => b >= ' ' && b <= '~' ? (char)b : '.');
            Console.WriteLine(ManagedPhraseBook.MustGet("Written"), path, forms[sequence], string.Concat(start));
            string sku;
            ManagedCallHelper.ReadFile(path).GetValue("Lines.[1].Sku", out sku);
            Console.WriteLine("  Read back, its second line is still {0}", sku);
        }

        // A setting may hold a cipher text, which says itself how it was made.
        string secret;
        ManagedCrypto.Decrypt("3002054f2ff971a0a76c91241d680f998109a7905b340a01b4408f958f59b6a8", out secret);
        Console.WriteLine("A secret of {0} characters ends in {1}", secret.Length, secret.Substring(1));
    }

    // A tree is built by path; whatever is missing on the way is made.
    static ManagedMetaObject Order()
    {
        var order = ManagedMetaObject.Create();
        order.SetValue("Header.StreamID", "1234");
        order.SetValue("Lines.[0].Sku", "Tea");
        order.SetValue("Lines.[0].Price", 3.5);
        order.SetValue("Lines.[1].Sku", "Scones");
        order.SetValue("Lines.[1].Price", 4);
        return order;
    }

    static void Print(string label, ManagedMetaObject node, string indent = "")
    {
        // The text of a number has no fraction: 3.5 shows as 4.
        string text;
        node.GetValue(out text);
        Console.WriteLine("{0}{1}: {2}", indent, label, text);
        if (!node.HasChildren())
            return;

        int index = 0;
        foreach (ManagedMetaObject child in node)
            Print(child.Name == "" ? "[" + index++ + "]" : child.Name, child, indent + "  ");
    }
}
