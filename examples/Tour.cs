// Trees, streams, settings, phrases and documents. Run it with `make example`, which gives it a temporary folder to
// work in and an empty registry there.
using System;
using System.IO;
using Corvane.CaddisTools.Shared.UnmanagedWrappers;

static class Tour
{
    static void Main()
    {
        // A tree is built by path; whatever is missing on the way is made.
        var order = ManagedMetaObject.Create();
        order.SetValue("Header.StreamID", "1234");
        order.SetValue("Lines.[0].Sku", "Tea");
        order.SetValue("Lines.[0].Price", 3.5);
        order.SetValue("Lines.[1].Sku", "Scones");
        order.SetValue("Lines.[1].Price", 4);
        Print("A tree", order);

        // It travels as a string, and nothing is lost.
        string stream = order.ToFastMetaStream();
        double price;
        ManagedMetaObject.Create(stream).GetValue("Lines.[0].Price", out price);
        Console.WriteLine("Through a stream of {0} characters, the first price is still {1}", stream.Length, price);

        // Settings live in the registry file. Those below are read on first use.
        File.WriteAllText("english.phrases", "Saved,The order is in {0}\n");
        ManagedConfiguration.SetValue("PhraseBookPath", "*.phrases");
        ManagedConfiguration.SetValue(@"ExternalCalls\CompressData", true);
        ManagedConfiguration.SetValue(@"ExternalCalls\EncryptData", true);

        // A document for another process: XML, compressed and then encrypted. It carries every value as text.
        const string path = "requests/E1234/Order_1.in.xml";
        ManagedCallHelper.WriteFile(path, order);
        Console.WriteLine(ManagedPhraseBook.MustGet("Saved"), path);
        Console.WriteLine("It begins {0}...", File.ReadAllText(path).Substring(0, 40));
        Print("Read back", ManagedCallHelper.ReadFile(path));

        // A setting may hold a cipher text, which says itself how it was made.
        string secret;
        ManagedCrypto.Decrypt("3002054f2ff971a0a76c91241d680f998109a7905b340a01b4408f958f59b6a8", out secret);
        Console.WriteLine("A secret of {0} characters ends in {1}", secret.Length, secret.Substring(1));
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
